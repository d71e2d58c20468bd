#include "framework/vst3editor/ZVst3EditorViewWrapper.h"

#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/ZEffectEditor.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZVst3ControllerWrapper.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZPane.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "framework/gui/windows/ZWinMatrixMenuImp.h"
#include "framework/gui/windows/ZWinTextEditImp.h"
#include "framework/vst3editor/EmbeddedWindow.h"
#include "framework/vst3editor/ZVst3ControlWrapper.h"
#include "sdk/vst/IContextMenu.h"

#include <cstring>

namespace Korvat::Vst {

// What the bridge needs of the frame.
class ZVst3EditorViewWrapper::FrameLink final : public VSTGUI::EditorFrame
{
public:
    explicit FrameLink(ZKVPFrame* frame) : frame_(frame) {}
    void getSize(ViewRect& size) const override
    {
        const CRect& r = frame_->getViewSize();
        size = ViewRect{r.left, r.top, r.right, r.bottom};
    }
    void setSize(int32 width, int32 height) override { frame_->setSize(width, height); }
    void idle() override { frame_->idle(); }
    int32 onKeyDown(VSTGUI::VstKeyCode& keyCode) override
    {
        VstKeyCode key{keyCode.character, keyCode.virt, keyCode.modifier};
        return frame_->onKeyDown(key);
    }
    int32 onKeyUp(VSTGUI::VstKeyCode& keyCode) override
    {
        VstKeyCode key{keyCode.character, keyCode.virt, keyCode.modifier};
        return frame_->onKeyUp(key);
    }
    void getCurrentMouseLocation(int32& x, int32& y) override
    {
        CPoint where;
        frame_->getCurrentMouseLocation(where);
        x = where.x;
        y = where.y;
    }
    int32 getCurrentMouseButtons() override { return frame_->getCurrentMouseButtons(); }
    bool onWheel(int32 x, int32 y, float distance, int32 buttons) override
    {
        return frame_->onWheel(CPoint{x, y}, distance, buttons);
    }

private:
    ZKVPFrame* frame_;
};

// The frame's editor interface: knob mode and control edits through the bridge.
class ZVst3EditorViewWrapper::EditorInterface final : public ::VSTGUIEditorInterface
{
public:
    explicit EditorInterface(VSTGUIEditor& bridge) : bridge_(bridge) {}
    void doIdleStuff() override { bridge_.doIdleStuff(); }
    int32_t getKnobMode() const override { return bridge_.queryKnobMode(); }
    void beginEdit(int32_t index) override { bridge_.beginControlEdit(index); }
    void endEdit(int32_t index) override { bridge_.endControlEdit(index); }

private:
    VSTGUIEditor& bridge_;
};

// How the controller hands device changes to the view's editor.
class ZVst3EditorViewWrapper::EffectEditorLink final : public ZEffectEditor
{
public:
    explicit EffectEditorLink(ZVst3EditorViewWrapper& view) : view_(view) {}
    int32_t setProperty(int32_t type, void* value) override
    {
        ZGuiEditor* editor = view_.getEditor();
        return editor && editor->setProperty(type, value) ? 1 : 0;
    }
    bool getInterface(int32_t id, void** out) override
    {
        ZGuiEditor* editor = view_.getEditor();
        return editor && editor->getInterface(id, out);
    }
    bool open(const ZEditorRect&) override { return false; }
    void close() override {}
    bool isOpen() override { return view_.getEditor() && view_.getEditor()->isOpen(); }
    void getRect(ZEditorRect* out) override
    {
        if (out) {
            const ViewRect& r = view_.getRect();
            *out = ZEditorRect{r.left, r.top, r.right, r.bottom};
        }
    }

private:
    ZVst3EditorViewWrapper& view_;
};

namespace {

// An event on the frame's window, with the frame's mouse-inside flag.
struct FrameEvent
{
    explicit FrameEvent(ZKVPFrame* frame) : imp(frame->getWindow()), event(&imp)
    {
        event.setMouseInside(frame->isMouseInside());
    }
    ZWinGDIEventImp imp;
    ZEvent event;
};

} // namespace

ZVst3EditorViewWrapper::ZVst3EditorViewWrapper(ZVst3ControllerWrapper* controller)
    : VSTGUIEditor(controller), editorInterface_(std::make_unique<EditorInterface>(*this)),
      effectEditor_(std::make_unique<EffectEditorLink>(*this))
{
    setIdleRate(kEditorIdleMs);
}

ZVst3EditorViewWrapper::~ZVst3EditorViewWrapper()
{
    if (kvpFrame_) {
        closeView();
    }
    setEditor(nullptr);
}

ZVst3ControllerWrapper* ZVst3EditorViewWrapper::getKvpController() const
{
    return dynamic_cast<ZVst3ControllerWrapper*>(controller.get());
}

tresult ZVst3EditorViewWrapper::queryInterface(const TUID iid, void** obj)
{
    if (answerInterface<IParameterFinder>(this, iid, obj) || answerInterface<IPlugView>(this, iid, obj)) {
        return kResultOk;
    }
    return VSTGUIEditor::queryInterface(iid, obj);
}

void ZVst3EditorViewWrapper::setEditor(ZGuiEditor* editor)
{
    if (editor == editor_) {
        return;
    }
    ZVst3ControllerWrapper* kvp = getKvpController();
    if (editor_) {
        if (kvp) {
            void* pointer = editor_;
            kvp->sendBinaryMessage("DisconnectEditorPointer", "Ptr4", &pointer, sizeof pointer);
        }
        delete editor_;
    }
    editor_ = editor;
    if (!editor_) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    editor_->getSize(width, height);
    rect = ViewRect{0, 0, width, height};
    if (kvp) {
        void* pointer = editor_;
        kvp->sendBinaryMessage("ConnectEditorPointer", "Ptr4", &pointer, sizeof pointer);
    }
}

void ZVst3EditorViewWrapper::setAudioActive(bool active)
{
    if (active == audioActive_) {
        return;
    }
    audioActive_ = active;
    if (editor_ && editor_->isOpen()) {
        editor_->setAudioActive(active);
    }
}

bool ZVst3EditorViewWrapper::openView(void* parent)
{
    if (kvpFrame_ || !editor_) {
        return false;
    }
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->registerView(this, effectEditor_.get());
        const bool active = kvp->isProcessingActive() != 0;
        if (active != audioActive_) {
            audioActive_ = active;
            editor_->setAudioActive(active);
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    editor_->getSize(width, height);
    CRect r{0, 0, width, height};

    // The host's window, as the module's window layer sees it: the frame's window lives in it.
    embedded_ = std::make_unique<EmbeddedWindow>(parent, plugFrame, width, height);
    kvpFrame_ = new ZKVPFrame(r, embedded_->window(), editorInterface_.get());
    control_ = new ZVst3ControlWrapper(editor_, r, this, 0, nullptr);
    control_->setViewWrapper(this);
    kvpFrame_->addView(control_);
    kvpFrame_->setKeyView(control_);
    kvpFrame_->setTransparency(true);
    frameLink_ = std::make_unique<FrameLink>(kvpFrame_);
    frame = frameLink_.get();

    editor_->open(ZPoint{0, 0});
    int32_t newWidth = 0;
    int32_t newHeight = 0;
    editor_->getSize(newWidth, newHeight);
    if (newWidth != width || newHeight != height) {
        const CRect grown{0, 0, newWidth, newHeight};
        control_->setEditorViewSize(grown);
        control_->setMouseableArea(grown);
        kvpFrame_->setSize(newWidth, newHeight);
        kvpFrame_->setMouseableArea(kvpFrame_->getViewSize());
    }
    embedded_->show();
    return true;
}

void ZVst3EditorViewWrapper::closeView()
{
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->unregisterView(this);
        kvp->holdGuiEdits(false);
        kvp->endAllGuiEdits();
    }
    if (editor_) {
        editor_->close();
    }
    if (kvpFrame_) {
        frame = nullptr;
        frameLink_.reset();
        kvpFrame_->removeView(control_, true);
        control_ = nullptr;
        kvpFrame_->forget();
        kvpFrame_ = nullptr;
    }
    embedded_.reset();
}

tresult ZVst3EditorViewWrapper::isPlatformTypeSupported(FIDString type)
{
    return VSTGUIEditor::isPlatformTypeSupported(type);
}

tresult ZVst3EditorViewWrapper::onWheel(float distance)
{
    if (!kvpFrame_) {
        return kResultFalse;
    }
    CPoint where;
    kvpFrame_->getCurrentMouseLocation(where);
    return kvpFrame_->onWheel(where, distance, kvpFrame_->getCurrentMouseButtons()) ? kResultTrue
                                                                                    : kResultFalse;
}

tresult ZVst3EditorViewWrapper::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    if (!kvpFrame_) {
        return kResultFalse;
    }
    VstKeyCode record{static_cast<int32_t>(static_cast<uint16_t>(key)), static_cast<uint8_t>(keyCode & 0xFF),
                      static_cast<uint8_t>(modifiers & 0xFF)};
    return kvpFrame_->onKeyDown(record) == 1 ? kResultTrue : kResultFalse;
}

tresult ZVst3EditorViewWrapper::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    if (!kvpFrame_) {
        return kResultFalse;
    }
    VstKeyCode record{static_cast<int32_t>(static_cast<uint16_t>(key)), static_cast<uint8_t>(keyCode & 0xFF),
                      static_cast<uint8_t>(modifiers & 0xFF)};
    return kvpFrame_->onKeyUp(record) == 1 ? kResultTrue : kResultFalse;
}

tresult ZVst3EditorViewWrapper::onSize(ViewRect* newSize)
{
    if (newSize) {
        rect = *newSize;
    }
    return kResultTrue;
}

tresult ZVst3EditorViewWrapper::onFocus(TBool state)
{
    if (editor_) {
        if (state) {
            editor_->focusGained();
        } else {
            editor_->focusLost();
        }
    }
    return kResultFalse;
}

bool ZVst3EditorViewWrapper::acceptsParameter(int32_t tag)
{
    return tag != ZPane::kNoTag;
}

bool ZPJVst3EditorViewWrapper::acceptsParameter(int32_t tag)
{
    if (tag == ZPane::kNoTag) {
        return false;
    }
    void* storage = nullptr;
    if (!getEffectProperty(2, &storage) || !storage) {
        return false;
    }
    auto* linked = dynamic_cast<ZK2XParameterStorage*>(static_cast<ZParameterStorageBase*>(storage));
    return linked && linked->indexToDeviceId(tag) != -1;
}

tresult ZVst3EditorViewWrapper::findParameter(int32 xPos, int32 yPos, ParamID& resultTag)
{
    if (!kvpFrame_ || !editor_ || !editor_->isOpen()) {
        return kResultFalse;
    }
    FrameEvent input(kvpFrame_);
    ZPane* pane = editor_->paneAt(input.event, ZPoint{xPos, yPos}, 1, 0, input.event.getTime());
    if (!pane || !acceptsParameter(pane->getTag())) {
        return kResultFalse;
    }
    resultTag = static_cast<ParamID>(pane->getTag());
    return kResultOk;
}

void ZVst3EditorViewWrapper::valueChanged(CControl*) {}
void ZVst3EditorViewWrapper::controlBeginEdit(CControl*) {}
void ZVst3EditorViewWrapper::controlEndEdit(CControl*) {}

int32_t ZVst3EditorViewWrapper::controlModifierClicked(CControl*, CButtonState buttons)
{
    if (!(buttons & (kRButton | kApple))) {
        return 0;
    }
    CPoint where;
    if (!kvpFrame_ || !kvpFrame_->getCurrentMouseLocation(where)) {
        return 0;
    }
    IComponentHandler* handler = controller ? controller->getComponentHandler() : nullptr;
    IComponentHandler3* menus = nullptr;
    if (handler &&
        handler->queryInterface(IComponentHandler3::iid, reinterpret_cast<void**>(&menus)) == kResultOk &&
        menus) {
        ParamID tag = 0;
        const bool found = findParameter(where.x, where.y, tag) == kResultOk &&
                           tag <= static_cast<ParamID>(kMaxMenuParameter);
        if (IContextMenu* menu = menus->createContextMenu(this, found ? &tag : nullptr)) {
            menu->popup(where.x, where.y);
            menu->release();
        }
        menus->release();
    }
    return 1;
}

void ZVst3EditorViewWrapper::idleStep()
{
    if (!kvpFrame_ || !editor_ || !editor_->isOpen()) {
        return;
    }
    // The processor rebuilds its storage when the host sets its buses (as it does before
    // processing starts again): the open editor moves to the new one before it polls.
    void* storage = nullptr;
    if (getEffectProperty(2, &storage) && storage && storage != editor_->getParameterStorage()) {
        editor_->setProperty(2, storage);
    }
    FrameEvent input(kvpFrame_);
    ZPoint point;
    input.event.getMousePosition(point);
    const int buttons = input.event.getButtons();
    const int modifiers = input.event.getModifiers();
    const uint32_t time = input.event.getTime();
    if (editor_->getCapturePane()) {
        editor_->mouseMoved(input.event, point, buttons, modifiers, time);
    }
    editor_->idle(input.event, point, buttons, modifiers, time);
    // The processor's start and stop reach the controller as messages; an open editor hears of
    // them here, after its idle took the effect's news (nothing happens while the state stays).
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        setAudioActive(kvp->isProcessingActive() != 0);
    }
    // A user's gesture lasts while a button or key is held. A value committed in a popup (a
    // typed value) comes without a release to end its gesture: once no input is under way, the
    // user's gestures end.
    const bool underWay = editor_->getCapturePane() || editor_->getPopupPane() || (buttons & 7) != 0 ||
                          (control_ && control_->heldKeyCount() != 0);
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->holdGuiEdits(underWay);
    }
    if (!underWay) {
        endAllEdits();
    }
    // Only the dirty panes' area is painted and shown again (meters, a changed value).
    ZRect area;
    if (control_ && editor_->getRedrawArea(area)) {
        kvpFrame_->invalidRect(CRect{area.left, area.top, area.right, area.bottom});
    } else if (editor_->needsRedraw() && control_) {
        control_->setDirty(true);
    }
}

VSTGUI::CMessageResult ZVst3EditorViewWrapper::notify(VSTGUI::CBaseObject* sender, const char* message)
{
    if (message == VSTGUI::kMsgTimer) {
        idleStep();
    }
    return VSTGUIEditor::notify(sender, message);
}

void ZVst3EditorViewWrapper::destroy()
{
    release();
}

bool ZVst3EditorViewWrapper::setEffectProperty(int32_t identifier, void* value)
{
    ZVst3ControllerWrapper* kvp = getKvpController();
    return kvp && kvp->putEffectProperty(identifier, value);
}

bool ZVst3EditorViewWrapper::getEffectProperty(int32_t identifier, void* value)
{
    ZVst3ControllerWrapper* kvp = getKvpController();
    return kvp && kvp->getEffectProperty(identifier, value);
}

void ZVst3EditorViewWrapper::setParameter(int32_t tag, float normalizedValue)
{
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->beginGuiEdit(static_cast<ParamID>(tag));
        kvp->applyGuiValue(static_cast<ParamID>(tag), static_cast<ParamValue>(normalizedValue));
    }
}

void ZVst3EditorViewWrapper::updateParameter(int32_t tag)
{
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->pushToHost(tag);
    }
}

void ZVst3EditorViewWrapper::resizeEditor(int32_t width, int32_t height)
{
    if (!kvpFrame_ || !control_ || !plugFrame) {
        return;
    }
    const CRect size{0, 0, width, height};
    control_->setEditorViewSize(size);
    control_->setMouseableArea(size);
    control_->setDirty(true);
    kvpFrame_->setSize(width, height);
    const CRect& now = kvpFrame_->getViewSize();
    ViewRect requested{0, 0, now.width(), now.height()};
    plugFrame->resizeView(this, &requested);
    kvpFrame_->setMouseableArea(now);
    kvpFrame_->setDirty(true);
}

void ZVst3EditorViewWrapper::hostHook() {}

ZBitmapImp* ZVst3EditorViewWrapper::createBitmapImp(const char* resourceName)
{
    return new ZWinGDIPlusBitmapImp(getModuleInstance(), resourceName);
}

ZMatrixMenuImp* ZVst3EditorViewWrapper::createMatrixMenuImp()
{
    return kvpFrame_ ? new ZWinMatrixMenuImp(kvpFrame_->getWindow()) : nullptr;
}

ZTextEditImp* ZVst3EditorViewWrapper::createTextEditImp()
{
    return kvpFrame_ ? new ZWinTextEditImpWithHandleEvent(kvpFrame_->getWindow()) : nullptr;
}

HINSTANCE ZVst3EditorViewWrapper::getModuleInstance()
{
    return editorModuleInstance();
}

HWND ZVst3EditorViewWrapper::getWindowHandle()
{
    return kvpFrame_ ? kvpFrame_->getWindow() : nullptr;
}

void ZVst3EditorViewWrapper::endAllEdits()
{
    if (ZVst3ControllerWrapper* kvp = getKvpController()) {
        kvp->endAllGuiEdits();
    }
}

} // namespace Korvat::Vst
