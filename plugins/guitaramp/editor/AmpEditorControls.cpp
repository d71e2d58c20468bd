#include "plugins/guitaramp/editor/AmpEditorControls.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"

#include <cstdio>

namespace {

bool contains(const ZRect& r, const ZPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

constexpr int kPrimaryButton = 1;

} // namespace

// --- ZClickOnlyButton ------------------------------------------------------------------------------

ZClickOnlyButton::ZClickOnlyButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZClickButton(owner, rect, tag)
{
    setWheelEnabled(false);
}

bool ZClickOnlyButton::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZClickOnlyButton::onKeyRepeat(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

// --- ZAboutDisp ----------------------------------------------------------------------------------

ZAboutDisp::ZAboutDisp(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap, int32_t x1,
                       int32_t y1, int32_t x2, int32_t y2, bool centred)
    : ZControl(owner, rect, tag), bitmap_(bitmap), text1_{x1, y1}, text2_{x2, y2}, centred_(centred)
{
}

ZAboutDisp::~ZAboutDisp() = default;

void ZAboutDisp::setRect(const ZRect& rect)
{
    ZRect old;
    getRect(old);
    if (!(old == rect)) {
        offscreen_.reset();
    }
    ZControl::setRect(rect);
}

void ZAboutDisp::show()
{
    ZControl::show();
    redraw_ = true;
}

void ZAboutDisp::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

bool ZAboutDisp::onMouseDown(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    broadcast(getTag(), 1.0f);
    return false;
}

bool ZAboutDisp::onMouseMoved(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZAboutDisp::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZAboutDisp::onMouseWheel(ZEvent&, const ZPoint&, int, uint32_t)
{
    return true;
}

ZRect ZAboutDisp::computeTextRect(int32_t x, int32_t y, const char* text)
{
    if (!offscreen_) {
        return ZRect{};
    }
    const int32_t w = offscreen_->getTextWidth(text);
    const int32_t left = centred_ ? x - w / 2 : x;
    return ZRect{left, y, left + w, y + 20};
}

// --- ZAmpSimAboutDisp ----------------------------------------------------------------------------

void ZAmpSimAboutDisp::setBitmapRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    bitmapRect_ = ZRect{left, top, right, bottom};
}

void ZAmpSimAboutDisp::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    if (!offscreen_) {
        offscreen_ = std::make_unique<ZOffscreenCanvas>(canvas, r);
        redraw_ = true;
    }
    if (redraw_) {
        if (bitmap_) {
            offscreen_->drawBitmap(*bitmap_, bitmapRect_, ZPoint{0, 0});
        }
        offscreen_->setColor(ZColor{255, 255, 255}, 255);
        offscreen_->setStandardFont(4, 0);
        char version[64];
        std::snprintf(version, sizeof version, "Vintora Ver %s", kVintoraAboutVersion);
        constexpr int kLeftTop = 1 | 8;
        for (const auto& [at, text] : {std::pair{text1_, static_cast<const char*>(version)},
                                       std::pair{text2_, kVintoraNotice}}) {
            ZRect place = computeTextRect(at.x, at.y, text);
            place.right += 3;
            offscreen_->drawText(text, place, kLeftTop);
        }
        redraw_ = false;
    }
    canvas.drawCanvas(*offscreen_, r, ZPoint{r.left, r.top});
}

// --- ZHalcyraAnimDial ----------------------------------------------------------------------------

ZHalcyraAnimDial::ZHalcyraAnimDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZAnimDial(owner, rect, tag)
{
}

bool ZHalcyraAnimDial::onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    forwarding_ = false;
    if ((buttons & kPrimaryButton) && valueBox_) {
        if (buttons & kDoubleClick) {
            // The field opens on the value the knob had: the first press's jump is never sent.
            dropWaitingJump();
        }
        forwarding_ = valueBox_->onOpenPopup(event, point, buttons, modifiers, time);
    }
    return forwarding_;
}

bool ZHalcyraAnimDial::onClosePopup(bool commit)
{
    if (!valueBox_) {
        return false;
    }
    forwarding_ = false;
    return valueBox_->onClosePopup(commit);
}

bool ZHalcyraAnimDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return forwarding_ ? valueBox_->onMouseDown(event, point, buttons, modifiers, time)
                       : ZAnimDial::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZHalcyraAnimDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return forwarding_ ? valueBox_->onMouseMoved(event, point, buttons, modifiers, time)
                       : ZAnimDial::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZHalcyraAnimDial::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return forwarding_ ? valueBox_->onMouseUp(event, point, buttons, modifiers, time)
                       : ZAnimDial::onMouseUp(event, point, buttons, modifiers, time);
}

bool ZHalcyraAnimDial::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return forwarding_ ? valueBox_->onKeyDown(event, character, modifiers, keyCode, time)
                       : ZAnimDial::onKeyDown(event, character, modifiers, keyCode, time);
}

bool ZHalcyraAnimDial::onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return forwarding_ ? valueBox_->onKeyRepeat(event, character, modifiers, keyCode, time)
                       : ZAnimDial::onKeyRepeat(event, character, modifiers, keyCode, time);
}

// --- ZCustomAnimDial -----------------------------------------------------------------------------

bool ZCustomAnimDial::inDeadZone(const ZPoint& point) const
{
    // The hooks' points are in the parent's space; the zones are the editor's.
    ZPoint origin;
    getOrigin(origin);
    const ZPoint p{point.x + origin.x, point.y + origin.y};
    return contains(zoneA_, p) || contains(zoneB_, p);
}

bool ZCustomAnimDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (inDeadZone(point)) {
        return false;
    }
    return ZHalcyraAnimDial::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZCustomAnimDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (inDeadZone(point)) {
        return true;
    }
    return ZHalcyraAnimDial::onMouseMoved(event, point, buttons, modifiers, time);
}

int32_t ZCustomAnimDial::linearDragSteps(int32_t pixels) const
{
    return pixelsPerStep_ != 0 ? pixels / pixelsPerStep_ : pixels;
}

// --- ZPluginFontTextEditControl --------------------------------------------------------------------

ZPluginFontTextEditControl::ZPluginFontTextEditControl(ZGuiEditor* owner, const ZRect& rect, int32_t tag,
                                                       ZTextEditImp* field)
    : ZFontTextEdit(owner, rect, tag, field)
{
    setTag(tag);
}

int ZPluginFontTextEditControl::onHitTest(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return 0;
}

bool ZPluginFontTextEditControl::onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                             uint32_t time)
{
    const bool opened = ZFontTextEdit::onOpenPopup(event, point, buttons, modifiers, time);
    if (opened && textView_) {
        textView_->popupOpened(this);
    }
    return opened;
}

bool ZPluginFontTextEditControl::onClosePopup(bool commit)
{
    const bool answer = ZFontTextEdit::onClosePopup(commit);
    if (textView_) {
        textView_->popupClosed(this);
    }
    return answer;
}

// --- ZHalcyraMultiTextView -----------------------------------------------------------------------

ZHalcyraMultiTextView::ZHalcyraMultiTextView(ZGuiEditor* owner, const ZRect& rect) : ZMultiTextView(owner)
{
    setRect(rect);
    setRestDelay(0);
}

void ZHalcyraMultiTextView::popupOpened(ZPluginFontTextEditControl*)
{
    sticky_ = nullptr;
}

void ZHalcyraMultiTextView::popupClosed(ZPluginFontTextEditControl* box)
{
    sticky_ = box;
    stickyStart_ = 0;
}

void ZHalcyraMultiTextView::sayDeviceAway(bool away)
{
    deviceAway_ = away;
    sticky_ = nullptr;
    showChild(nullptr);
    for (int i = 0; i < getChildCount(); ++i) {
        if (auto* box = dynamic_cast<ZPluginFontTextEditControl*>(getChild(i))) {
            box->setValueUnknownText(away ? ZPluginFontTextEditControl::kDeviceAwayText : nullptr);
            if (away) {
                box->show();
            }
        }
    }
    resetLastChangeTime();
    setDirty(true);
}

void ZHalcyraMultiTextView::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (deviceAway_) {
        return;
    }
    if (sticky_) {
        setRestDelay(kStickyDelay);
        if (stickyStart_ == 0) {
            stickyStart_ = time;
        }
        ZGuiEditor* editor = getEditor();
        const ZPane* dragged = editor ? editor->getCapturePane() : nullptr;
        // Pictures without a tag (the background) count as no control.
        const ZPane* hovered = editor ? editor->getHoverPane() : nullptr;
        const int32_t tag = sticky_->getTag();
        const bool onItsControl =
            dragged ? dragged->getTag() == tag
                    : (hovered == nullptr || hovered->getTag() == kNoTag || hovered->getTag() == tag);
        if (time <= stickyStart_ + kStickyDelay && onItsControl) {
            showChild(sticky_);
            return;
        }
        sticky_ = nullptr;
        resetLastChangeTime();
    }
    setRestDelay(0);
    ZMultiTextView::onIdle(event, point, buttons, modifiers, time);
}
