#include "plugins/channelstrip/editor/controls/ZXKM_GuideDials.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Activity.h"
#include "plugins/channelstrip/editor/controls/ZXKM_ValueFields.h"

#include <cmath>

namespace {

constexpr int kKeyEnter = 5;
constexpr int kKeyEscape = 6;
constexpr int kKeyReturn = 12;

ZRect grown(const ZRect& r, int dx, int dy)
{
    return ZRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

} // namespace

// --- ZXKM_GuideLowerDial -------------------------------------------------------------------------

ZXKM_GuideLowerDial::ZXKM_GuideLowerDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZAnimDial(owner, rect, tag) {}

void ZXKM_GuideLowerDial::sendActivity(int32_t code)
{
    broadcastInt(code, reinterpret_cast<intptr_t>(this));
}

void ZXKM_GuideLowerDial::setColumns(int32_t normal, int32_t highlight)
{
    normalColumn_ = normal;
    highlightColumn_ = highlight;
}

void ZXKM_GuideLowerDial::setGuide(ZXKM_GuideUpperDial* guide)
{
    guide_ = guide;
}

void ZXKM_GuideLowerDial::setHighlight(bool on, bool redraw)
{
    ZAnimStyle style;
    getAnimStyle(style);
    ZRect r;
    getRect(r);
    style.source.x = (on ? highlightColumn_ : normalColumn_) * r.width();
    setAnimStyle(style);
    if (redraw) {
        setDirty(true);
    }
}

void ZXKM_GuideLowerDial::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, guide_ && !guide_->isClosed() ? 0 : currentFrame(false));
}

void ZXKM_GuideLowerDial::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}

bool ZXKM_GuideLowerDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (guide_) {
        return guide_->onMouseDown(event, point, buttons, modifiers, time);
    }
    sendActivity(ChStripActivity::kTouched);
    return ZDial::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZXKM_GuideLowerDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (guide_) {
        return guide_->onMouseMoved(event, point, buttons, modifiers, time);
    }
    return ZDial::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_GuideLowerDial::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (guide_) {
        return guide_->onMouseUp(event, point, buttons, modifiers, time);
    }
    sendActivity(ChStripActivity::kTouchEnded);
    return ZDial::onMouseUp(event, point, buttons, modifiers, time);
}

bool ZXKM_GuideLowerDial::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    if (guide_) {
        return guide_->onMouseWheel(event, point, distance, time);
    }
    sendActivity(ChStripActivity::kTouched);
    return ZControl::onMouseWheel(event, point, distance, time);
}

bool ZXKM_GuideLowerDial::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (guide_) {
        return guide_->onKeyDown(event, character, modifiers, keyCode, time);
    }
    if (ChStripActivity::isValueKey(keyCode)) {
        sendActivity(ChStripActivity::kTouched);
    }
    return ZControl::onKeyDown(event, character, modifiers, keyCode, time);
}

// --- ZXKM_GuideUpperDial -------------------------------------------------------------------------

ZXKM_GuideUpperDial::ZXKM_GuideUpperDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZAnimDial(owner, rect, tag) {}

void ZXKM_GuideUpperDial::sendActivity(int32_t code)
{
    broadcastInt(code, reinterpret_cast<intptr_t>(this));
}

bool ZXKM_GuideUpperDial::isClosed() const
{
    return state_ == kClosed;
}

void ZXKM_GuideUpperDial::setLowerDial(ZXKM_GuideLowerDial* lower)
{
    lower_ = lower;
    lowerBackground_ = nullptr;
    if (lower) {
        ZBackStyle back;
        lower->getBackStyle(back);
        lowerBackground_ = back.kind == 1 ? back.bitmap : nullptr;
    }
}

void ZXKM_GuideUpperDial::setValueFields(ZXKM_FontTextEdit* panelField, ZPane* floatingField)
{
    panelField_ = panelField;
    floatingField_ = floatingField;
}

int32_t ZXKM_GuideUpperDial::getHoldTime() const
{
    return holdTime_;
}

void ZXKM_GuideUpperDial::setHoldTime(int32_t milliseconds)
{
    holdTime_ = milliseconds;
}

void ZXKM_GuideUpperDial::setGeometry(const ZPoint& position, const ZPoint& smallSize, const ZPoint& bigSize)
{
    small_ = ZRect{position.x, position.y, position.x + smallSize.x, position.y + smallSize.y};
    margins_ = ZPoint{(bigSize.x - smallSize.x) / 2, (bigSize.y - smallSize.y) / 2};
    big_ = grown(small_, margins_.x, margins_.y);
    inner_ = grown(big_, -(big_.width() / 10) * 4, -(big_.height() / 10) * 4);
    setRect(small_);
    setDirty(true);
}

void ZXKM_GuideUpperDial::open(int32_t openedBy)
{
    state_ = kOpening;
    openedBy_ = openedBy;
    animationStart_ = 0;
    sendActivity(ChStripActivity::kTouched);
    if (lower_) {
        lower_->setDirty(true);
    }
    show();
    setEnabled(true);
    setMouseEnabled(true);
    if (floatingField_) {
        floatingField_->show();
    }
    if (panelField_) {
        panelField_->hideText();
    }
}

void ZXKM_GuideUpperDial::close(bool notify)
{
    state_ = kClosing;
    openedBy_ = 0;
    lastActivity_ = 0;
    animationStart_ = 0;
    if (notify) {
        sendActivity(ChStripActivity::kTouchEnded);
    }
}

void ZXKM_GuideUpperDial::closeIfOpen()
{
    if (state_ == kOpening || state_ == kOpen) {
        close(true);
    }
}

void ZXKM_GuideUpperDial::animate(uint32_t time)
{
    if (animationStart_ == 0) {
        animationStart_ = time;
    }
    // The whole travel in 200 ms, from the small knob out or from the big one in.
    const double travel = static_cast<double>(margins_.x) * static_cast<double>(time - animationStart_) / kTravelTime;
    const int d = static_cast<int>(std::floor(travel + 0.5));
    ZRect next;
    if (state_ == kOpening) {
        next = grown(small_, d, d);
        if (next.width() > big_.width() || next.height() > big_.height()) {
            next = big_;
        }
    } else {
        next = grown(big_, -d, -d);
        if (next.width() < small_.width() || next.height() < small_.height()) {
            next = small_;
        }
    }
    setRect(next);
    setDirty(true);
}

void ZXKM_GuideUpperDial::finishClosing()
{
    state_ = kClosed;
    if (floatingField_) {
        floatingField_->hide();
    }
    if (panelField_) {
        panelField_->showText();
    }
    if (lower_) {
        lower_->setDirty(true);
    }
    hide();
    setEnabled(false);
    setMouseEnabled(false);
}

void ZXKM_GuideUpperDial::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                 uint32_t time)
{
    ZAnimDial::onIdle(event, point, buttons, modifiers, time);
    ZRect r;
    getRect(r);
    if (state_ == kOpening && r == big_) {
        state_ = kOpen;
        lastActivity_ = time;
    } else if (state_ == kClosing && r == small_) {
        finishClosing();
    } else if (state_ == kOpen) {
        if ((openedBy_ == kByWheel || openedBy_ == kByKey) &&
            (!isEnabled() || time - lastActivity_ >= static_cast<uint32_t>(holdTime_))) {
            close(true);
        }
    } else if (state_ == kOpening || state_ == kClosing) {
        animate(time);
    }
}

bool ZXKM_GuideUpperDial::hitInCircle(const ZRect& rect, const ZPoint& point) const
{
    const double radius = rect.width() / 2.0;
    const double dx = rect.left + radius - point.x;
    const double dy = rect.top + radius - point.y;
    return dx * dx + dy * dy <= radius * radius;
}

int ZXKM_GuideUpperDial::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (buttons == 0 && !isClosed()) {
        ZRect r;
        getRect(r);
        return hitInCircle(r, point) ? 1 : 0;
    }
    return ZDial::onHitTest(event, point, buttons, modifiers, time);
}

void ZXKM_GuideUpperDial::onDraw(ZCanvas& canvas, uint32_t)
{
    ZAnimStyle style;
    getAnimStyle(style);
    if (!style.bitmap) {
        return;
    }
    const int n = currentFrame(false);
    const int top = n * style.frameHeight;
    ZRect r;
    getDrawRect(r);
    canvas.drawBitmapStretched(*style.bitmap, r, ZRect{0, top, big_.width(), top + big_.height()});
    if (lowerBackground_) {
        // Inside the small knob's circle the magnified knob's centre at its natural size.
        canvas.saveState();
        canvas.setClipEllipse(small_);
        canvas.drawBitmap(*lowerBackground_, small_, ZPoint{small_.left, small_.top});
        canvas.drawBitmap(*style.bitmap, small_, ZPoint{margins_.x, top + margins_.y});
        canvas.restoreState();
    }
}

bool ZXKM_GuideUpperDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    pressedWhileClosed_ = false;
    if (!(buttons & ZPane::kLeftButton)) {
        return false;
    }
    if (!isClosed()) {
        return ZDial::onMouseDown(event, point, buttons, modifiers, time);
    }
    // The press only opens: the drag begins once the pointer leaves the inner knob's circle.
    open(kByMouse);
    pressPoint_ = point;
    pressedWhileClosed_ = true;
    return true;
}

bool ZXKM_GuideUpperDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    lastActivity_ = time;
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    if (!pressedWhileClosed_) {
        return ZDial::onMouseMoved(event, point, buttons, modifiers, time);
    }
    if (point == pressPoint_ || hitInCircle(inner_, point)) {
        return true;
    }
    pressedWhileClosed_ = false;
    const bool taken = ZDial::onMouseDown(event, point, buttons, modifiers, time);
    // The drag's start, not a press that may be the first of a double-click: it jumps at once.
    sendWaitingJump();
    return taken;
}

bool ZXKM_GuideUpperDial::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZRect r;
    getRect(r);
    // A guide the mouse opened closes with its button, also before it has grown: a quick click or
    // double-click leaves no guide open behind it.
    if (!hitInCircle(r, point) || state_ == kOpen || (state_ == kOpening && openedBy_ == kByMouse)) {
        close(true);
    }
    return ZDial::onMouseUp(event, point, buttons, modifiers, time);
}

bool ZXKM_GuideUpperDial::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    lastActivity_ = time;
    if (isClosed()) {
        // The first step only opens the guide.
        open(kByWheel);
        distance = 0;
    }
    ZControl::onMouseWheel(event, point, distance, time);
    return true;
}

bool ZXKM_GuideUpperDial::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    lastActivity_ = time;
    if (isClosed()) {
        if (!ChStripActivity::isValueKey(keyCode)) {
            return false;
        }
        open(kByKey);
        return true;
    }
    if (event.getButtons() == 0 && (keyCode == kKeyEnter || keyCode == kKeyEscape || keyCode == kKeyReturn)) {
        close(true);
        return true;
    }
    return ZControl::onKeyDown(event, character, modifiers, keyCode, time);
}

void ZXKM_GuideUpperDial::onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if ((state_ == kOpening || state_ == kOpen) && !(getEditor() && getEditor()->getCapturePane())) {
        close(true);
    }
    ZAnimDial::onMouseLeave(event, point, buttons, modifiers, time);
}

// --- Creation ------------------------------------------------------------------------------------

ZXKM_GuideLowerDial* createGuideLowerDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                          ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                          int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                          int32_t normalColumn, int32_t highlightColumn, int32_t disabledColumn)
{
    auto* dial = new ZXKM_GuideLowerDial(owner, rect, tag);
    dial->setDirection(angleFlags);
    dial->setAngleRange(startAngle, endAngle);
    dial->setCenter(centreX, centreY);
    dial->setColumns(normalColumn, highlightColumn);
    dial->setAnimStrip(knob, frameCount, frameHeight, ZPoint{0, 0});
    dial->setDisabledAnimStrip(knob, frameCount, frameHeight, ZPoint{disabledColumn * rect.width(), 0});
    dial->setBackBitmap(background, ZPoint{rect.left, rect.top});
    dial->setDisabledBackBitmap(background, ZPoint{rect.left, rect.top});
    return dial;
}

ZXKM_GuideUpperDial* createGuideUpperDial(ZGuiEditor* owner, const ZPoint& position, const ZPoint& smallSize,
                                          const ZPoint& bigSize, int32_t tag, ZBitmap* knob, int frameCount,
                                          int frameHeight, int32_t angleFlags, int32_t startAngle, int32_t endAngle,
                                          int32_t centreX, int32_t centreY)
{
    auto* guide = new ZXKM_GuideUpperDial(owner, ZRect{}, tag);
    guide->setDirection(angleFlags);
    guide->setAngleRange(startAngle, endAngle);
    guide->setCenter(centreX, centreY);
    guide->setAnimStrip(knob, frameCount, frameHeight, ZPoint{0, 0});
    guide->setGeometry(position, smallSize, bigSize);
    guide->hide();
    guide->setEnabled(false);
    guide->setMouseEnabled(false);
    return guide;
}
