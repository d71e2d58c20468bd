#include "framework/vst3editor/ZVst3ControlWrapper.h"

#include "framework/vst3editor/ZFileDropTarget.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "framework/vstgui/CDrawContext.h"
#include "framework/vstgui/ZKVPFrame.h"

#include <algorithm>
#include <cstring>

namespace Korvat::Vst {

namespace {

// VST3 virtual keys: the character they stand for (0: the record's own) and the editor's key code.
struct KeyRow
{
    uint8_t virtualKey;
    char character;
    int keyCode;
};

constexpr KeyRow kKeyTable[] = {
    {1, 8, 1},     {2, 9, 14},    {3, 0, 2},     {4, 13, 12},   {6, 27, 6},    {7, 32, 13},   {9, 0, 4},
    {10, 0, 8},    {11, 0, 15},   {12, 0, 16},   {13, 0, 17},   {14, 0, 18},   {15, 0, 11},   {16, 0, 10},
    {19, 3, 5},    {21, 0, 9},    {22, 127, 3},  {23, 0, 7},    {24, '0', 19}, {25, '1', 20}, {26, '2', 21},
    {27, '3', 22}, {28, '4', 23}, {29, '5', 24}, {30, '6', 25}, {31, '7', 26}, {32, '8', 27}, {33, '9', 28},
    {34, '*', 32}, {35, '+', 30}, {36, ',', 35}, {37, '-', 31}, {38, '.', 34}, {39, '/', 33}, {40, 0, 36},
    {41, 0, 37},   {42, 0, 38},   {43, 0, 39},   {44, 0, 40},   {45, 0, 41},   {46, 0, 42},   {47, 0, 43},
    {48, 0, 44},   {49, 0, 45},   {50, 0, 46},   {51, 0, 47},   {57, '=', 29},
};

const KeyRow* rowOf(uint8_t virtualKey)
{
    for (const KeyRow& row : kKeyTable) {
        if (row.virtualKey == virtualKey) {
            return &row;
        }
    }
    return nullptr;
}

// VST3 KeyModifier bits: shift 1, alternate 2, command 4, control 8.
int editorModifiers(uint8_t bits)
{
    return ((bits & 1) ? 1 : 0) | ((bits & 8) ? 2 : 0) | ((bits & 2) ? 4 : 0) | ((bits & 4) ? 8 : 0);
}

bool sameKey(const VstKeyCode& a, const VstKeyCode& b)
{
    return a.character == b.character && a.virt == b.virt && a.modifier == b.modifier;
}

// An event on the frame's window, with the frame's mouse-inside flag.
struct FrameEvent
{
    explicit FrameEvent(CFrame* frame) : imp(frame ? frame->getWindow() : nullptr), event(&imp)
    {
        if (frame && frame->isTypeOf("ZKVPFrame")) {
            event.setMouseInside(static_cast<ZKVPFrame*>(frame)->isMouseInside());
        }
    }
    ZWinGDIEventImp imp;
    ZEvent event;
};

} // namespace

ZVst3ControlWrapper::ZVst3ControlWrapper(ZGuiEditor* editor, const CRect& size, CControlListener* listener,
                                         int32_t tag, CBitmap* background)
    : CControl(size, listener, tag, background), editor_(editor)
{
}

ZVst3ControlWrapper::ZVst3ControlWrapper(const ZVst3ControlWrapper& other)
    : CControl(other), editor_(other.editor_), viewWrapper_(other.viewWrapper_)
{
}

ZVst3ControlWrapper::~ZVst3ControlWrapper() = default;

int ZVst3ControlWrapper::buttonsOf(CButtonState flags)
{
    return (flags >> 1) & 7;
}

int ZVst3ControlWrapper::modifiersOf(CButtonState flags)
{
    return (flags >> 4) & 15;
}

ZVst3ControlWrapper::EditorKey ZVst3ControlWrapper::translateKey(const VstKeyCode& key)
{
    const KeyRow* row = rowOf(key.virt);
    EditorKey out{};
    out.character = static_cast<char>(row && row->character ? row->character : (key.character & 0xFF));
    switch (key.character) {
    case 3:
        out.keyCode = 5;
        break;
    case 8:
        out.keyCode = 1;
        break;
    case 9:
        out.keyCode = 14;
        break;
    case 13:
        out.keyCode = 12;
        break;
    case 27:
        out.keyCode = 6;
        break;
    case 32:
        out.keyCode = 13;
        break;
    case 127:
        out.keyCode = 3;
        break;
    default:
        out.keyCode = row ? row->keyCode : 0;
        break;
    }
    out.modifiers = editorModifiers(key.modifier);
    return out;
}

void ZVst3ControlWrapper::endAllEdits()
{
    if (viewWrapper_) {
        viewWrapper_->endAllEdits();
    }
}

void ZVst3ControlWrapper::draw(CDrawContext* context)
{
    drawEditor(context);
}

void ZVst3ControlWrapper::drawRect(CDrawContext* context, const CRect&)
{
    drawEditor(context);
}

bool ZVst3ControlWrapper::overlapsUpdate(const CRect& update) const
{
    return checkUpdate(update);
}

void ZVst3ControlWrapper::drawEditor(CDrawContext* context)
{
    if (!context || !context->getFrame() || !editor_) {
        return;
    }
    CFrame* frame = context->getFrame();
    HWND window = frame->getWindow();
    if (!window) {
        return;
    }
    FrameEvent input(frame);
    context->resetClipRect();
    if (!scratch_) {
        scratch_ = std::make_unique<ZOnscreenScratch>();
    }
    {
        ZWinGDIPlusOnscreenCanvasImp surface(window, *scratch_);
        ZOnscreenCanvas canvas(&surface);
        editor_->draw(canvas, input.event.getTime(), ZRect{});
    }
}

CMouseEventResult ZVst3ControlWrapper::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!editor_) {
        return kMouseEventNotHandled;
    }
    FrameEvent input(getFrame());
    const int32_t mode = getFrame() ? getFrame()->getKnobMode() : 0;
    editor_->setDialMode(mode >= 0 && mode <= 2 ? mode : 0);
    if (editor_->mouseDown(input.event, ZPoint{where.x, where.y}, buttonsOf(buttons), modifiersOf(buttons),
                           input.event.getTime())) {
        return kMouseEventHandled;
    }
    endAllEdits();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool ZVst3ControlWrapper::onDrop(CDragContainer* drag, const CPoint& where)
{
    auto* target = dynamic_cast<ZFileDropTarget*>(editor_);
    if (!target || !drag) {
        return false;
    }
    std::vector<std::string> files;
    int32_t size = 0;
    int32_t type = CDragContainer::kUnknown;
    for (const void* item = drag->first(size, type); item; item = drag->next(size, type)) {
        if (type == CDragContainer::kFile && size > 0) {
            files.emplace_back(static_cast<const char*>(item), static_cast<size_t>(size));
        }
    }
    if (files.empty()) {
        return false;
    }
    const bool taken = target->filesDropped(files, ZPoint{where.x, where.y});
    if (taken) {
        setDirty(true);
    }
    return taken;
}

CMouseEventResult ZVst3ControlWrapper::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (editor_) {
        FrameEvent input(getFrame());
        editor_->mouseUp(input.event, ZPoint{where.x, where.y}, buttonsOf(buttons), modifiersOf(buttons),
                         input.event.getTime());
    }
    endAllEdits();
    return kMouseEventHandled;
}

CMouseEventResult ZVst3ControlWrapper::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (editor_) {
        FrameEvent input(getFrame());
        if (!editor_->mouseMoved(input.event, ZPoint{where.x, where.y}, buttonsOf(buttons),
                                 modifiersOf(buttons), input.event.getTime())) {
            endAllEdits();
        }
    }
    return kMouseEventHandled;
}

bool ZVst3ControlWrapper::onWheel(const CPoint& where, float distance, const CButtonState&)
{
    if (!editor_) {
        return false;
    }
    FrameEvent input(getFrame());
    const bool taken = editor_->mouseWheel(input.event, ZPoint{where.x, where.y}, static_cast<int>(distance),
                                           input.event.getTime());
    // A wheel step is a whole gesture: left open, the host would keep the parameter touched.
    endAllEdits();
    return taken;
}

int32_t ZVst3ControlWrapper::onKeyDown(VstKeyCode& key)
{
    if (!editor_) {
        return -1;
    }
    FrameEvent input(getFrame());
    const EditorKey k = translateKey(key);
    const uint32_t time = input.event.getTime();
    const auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(),
                                   [&key](const VstKeyCode& h) { return sameKey(h, key); });
    bool taken = false;
    if (held != heldKeys_.end()) {
        taken = editor_->keyRepeat(input.event, k.character, k.modifiers, k.keyCode, time);
        if (!taken) {
            heldKeys_.erase(held);
        }
    } else {
        taken = editor_->keyDown(input.event, k.character, k.modifiers, k.keyCode, time);
        if (taken) {
            heldKeys_.push_back(key);
        }
    }
    if (taken) {
        return 1;
    }
    endAllEdits();
    return -1;
}

int32_t ZVst3ControlWrapper::onKeyUp(VstKeyCode& key)
{
    heldKeys_.erase(std::remove_if(heldKeys_.begin(), heldKeys_.end(),
                                   [&key](const VstKeyCode& h) { return sameKey(h, key); }),
                    heldKeys_.end());
    bool taken = false;
    if (editor_) {
        FrameEvent input(getFrame());
        const EditorKey k = translateKey(key);
        taken = editor_->keyUp(input.event, k.character, k.modifiers, k.keyCode, input.event.getTime());
    }
    endAllEdits();
    return taken ? 1 : -1;
}

bool ZVst3ControlWrapper::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "ZVst3ControlWrapper") == 0 || CControl::isTypeOf(name));
}

CView* ZVst3ControlWrapper::newCopy() const
{
    return new ZVst3ControlWrapper(*this);
}

void ZVst3ControlWrapper::setEditorViewSize(const CRect& size)
{
    setViewSize(size, true);
}

void ZVst3ControlWrapper::setViewWrapper(ZVst3EditorViewWrapper* view)
{
    viewWrapper_ = view;
}

} // namespace Korvat::Vst
