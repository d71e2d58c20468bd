#include "sdk/vst/VSTGUIEditor.h"

#include "sdk/strings/String.h"
#include "sdk/vst/ModuleHandle.h"

#include <cstring>

namespace Korvat::Vst {

namespace {

// Virtual key codes from this one up stand for the digits and the characters after them.
constexpr int32 kFirstDigitKey = 0x80;
constexpr int32 kDigitKeyOffset = 0x50;
constexpr int32 kSpaceKey = 7;

} // namespace

VSTGUIEditor::VSTGUIEditor(EditController* controller, const ViewRect* rect)
    : EditorView(controller, rect), moduleHandle(Vst::getModuleHandle())
{
    timer = VSTGUI::EditorTimer::create(this, kIdlePeriodMs);
}

VSTGUIEditor::~VSTGUIEditor()
{
    timer.reset();
}

tresult VSTGUIEditor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kInvalidArgument;
}

tresult VSTGUIEditor::attached(void* parent, FIDString type)
{
    if (timer) {
        timer->start();
    }
    if (openView(parent) && frame) {
        ViewRect size;
        frame->getSize(size);
        rect = ViewRect{0, 0, size.right - size.left, size.bottom - size.top};
        if (plugFrame) {
            plugFrame->resizeView(this, &rect);
        }
    }
    return CPluginView::attached(parent, type);
}

tresult VSTGUIEditor::removed()
{
    if (timer) {
        timer->stop();
    }
    closeView();
    return CPluginView::removed();
}

tresult VSTGUIEditor::onWheel(float distance)
{
    if (!frame) {
        return kResultFalse;
    }
    int32 x = 0;
    int32 y = 0;
    frame->getCurrentMouseLocation(x, y);
    int32 buttons = frame->getCurrentMouseButtons();
    return frame->onWheel(x, y, distance, buttons) ? kResultTrue : kResultFalse;
}

VSTGUI::VstKeyCode VSTGUIEditor::translateKeyCode(char16 key, int16 keyCode, int16 modifiers)
{
    VSTGUI::VstKeyCode code{0, static_cast<uint8>(keyCode & 0xFF), 0};
    char16 character = key;
    if (character == 0) {
        if (keyCode >= kFirstDigitKey) {
            character = static_cast<char16>(keyCode - kDigitKeyOffset);
        } else if (keyCode == kSpaceKey) {
            character = u' ';
        }
    }
    if (character != 0) {
        char16 text[2] = {character, 0};
        String converted(text);
        if (!converted.toMultiByte(CodePage::kUtf8)) {
            converted.toMultiByte(CodePage::kAnsi);
        }
        if (!converted.isWide() && converted.length() == 1) {
            code.character = static_cast<int32>(static_cast<int8>(converted.charAt8(0)));
        }
    }
    if (modifiers & kShiftKey) {
        code.modifier |= VSTGUI::kVstModifierShift;
    }
    if (modifiers & kAlternateKey) {
        code.modifier |= VSTGUI::kVstModifierAlternate;
    }
    if (modifiers & kCommandKey) {
        code.modifier |= VSTGUI::kVstModifierControl;
    }
    if (modifiers & kControlKey) {
        code.modifier |= VSTGUI::kVstModifierCommand;
    }
    return code;
}

tresult VSTGUIEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    if (!frame) {
        return kResultFalse;
    }
    VSTGUI::VstKeyCode code = translateKeyCode(key, keyCode, modifiers);
    return frame->onKeyDown(code) == 1 ? kResultTrue : kResultFalse;
}

tresult VSTGUIEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    if (!frame) {
        return kResultFalse;
    }
    VSTGUI::VstKeyCode code = translateKeyCode(key, keyCode, modifiers);
    return frame->onKeyUp(code) == 1 ? kResultTrue : kResultFalse;
}

tresult VSTGUIEditor::onSize(ViewRect* newSize)
{
    if (frame && newSize) {
        frame->setSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
    }
    return CPluginView::onSize(newSize);
}

int32 VSTGUIEditor::queryKnobMode() const
{
    int32 mode = EditController::getHostKnobMode();
    return mode == kRelativCircularMode || mode == kLinearMode ? mode : kCircularMode;
}

void VSTGUIEditor::beginControlEdit(int32 index)
{
    if (controller) {
        controller->beginEdit(static_cast<ParamID>(index));
    }
}

void VSTGUIEditor::endControlEdit(int32 index)
{
    if (controller) {
        controller->endEdit(static_cast<ParamID>(index));
    }
}

void VSTGUIEditor::forget()
{
    release();
}

void VSTGUIEditor::remember()
{
    addRef();
}

VSTGUI::CMessageResult VSTGUIEditor::notify(VSTGUI::CBaseObject*, const char* message)
{
    if (message != VSTGUI::kMsgTimer) {
        return VSTGUI::kMessageUnknown;
    }
    if (frame) {
        frame->idle();
    }
    return VSTGUI::kMessageNotified;
}

void VSTGUIEditor::setIdleRate(int32 milliseconds)
{
    if (timer) {
        timer->setFireTime(milliseconds);
    }
}

} // namespace Korvat::Vst
