#include "framework/gui/text/ZTextEdit.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZCanvasStateSt.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/text/ZTextAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

void copyCut(const char* from, char* to, int32_t length)
{
    const size_t n = std::min(std::strlen(from), static_cast<size_t>(length));
    std::memcpy(to, from, n);
    to[n] = '\0';
    to[length] = '\0';
}

} // namespace

ZTextEdit::ZTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZTextEditImp* field)
    : ZControl(owner, rect, tag), field_(field)
{
    if (field_) {
        field_->setOwner(this);
    }
}

ZTextEdit::~ZTextEdit() = default;

ZTextAnalyzer& ZTextEdit::analyzer()
{
    if (!analyzer_) {
        analyzer_ = std::make_unique<ZTextAnalyzerReal>();
    }
    return *analyzer_;
}

void ZTextEdit::fieldRect(ZRect& out) const
{
    field_->getRect(out);
    ZPoint origin;
    getOrigin(origin);
    out = ZRect{out.left - origin.x, out.top - origin.y, out.right - origin.x, out.bottom - origin.y};
}

void ZTextEdit::getDrawRect(ZRect& out) const
{
    if (fieldOpen()) {
        fieldRect(out);
    } else {
        ZControl::getDrawRect(out);
    }
}

void ZTextEdit::getHitRect(ZRect& out) const
{
    if (fieldOpen()) {
        fieldRect(out);
    } else {
        ZControl::getHitRect(out);
    }
}

void ZTextEdit::redraw(ZCanvas& canvas, uint32_t time)
{
    if (!fieldOpen()) {
        if (isDirty()) {
            updateText();
        }
        ZControl::redraw(canvas, time);
        return;
    }
    if (isVisible()) {
        ZCanvasStateSt state(canvas);
        ZRect r;
        getDrawRect(r);
        canvas.setClipRect(r);
        if (isEnabled()) {
            field_->draw(canvas, time);
        } else {
            field_->drawDisabled(canvas, time);
        }
    }
    setDirty(false);
}

void ZTextEdit::getTextLayoutRect(ZRect& out) const
{
    if (textRect_.isZero()) {
        getDrawRect(out);
        return;
    }
    ZRect own;
    getRect(own);
    out = ZRect{textRect_.left + own.left, textRect_.top + own.top, textRect_.right + own.left,
                textRect_.bottom + own.top};
}

bool ZTextEdit::isMouseEnabled() const
{
    return ZControl::isMouseEnabled() && editMode_ != 0;
}

bool ZTextEdit::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (fieldOpen()) {
        return field_->onMouseDown(event, point, buttons, modifiers, time);
    }
    if (!(editMode_ & kVerticalDrag)) {
        return false;
    }
    if ((editMode_ & kOpenOnDoubleClick) && (buttons & ZPane::kDoubleClick)) {
        return false; // the double click belongs to the field
    }
    forgetHeldValue();
    fine_ = isFineDrag(modifiers);
    startValue_ = getValue();
    lastPoint_ = pressPoint_ = point;
    accumulated_ = 0;
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZTextEdit::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (fieldOpen()) {
        return field_->onMouseMoved(event, point, buttons, modifiers, time);
    }
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool fine = isFineDrag(modifiers);
    if (fine != fine_) {
        fine_ = fine;
        startValue_ = getValue();
        accumulated_ = 0;
    }
    broadcastHeldIfChanged(computeDragValue(event, point, buttons, modifiers, time));
    lastPoint_ = point;
    return true;
}

bool ZTextEdit::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (fieldOpen()) {
        return field_->onMouseUp(event, point, buttons, modifiers, time);
    }
    return false;
}

float ZTextEdit::computeDragValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    if (point.y == lastPoint_.y) {
        return getValue();
    }
    accumulated_ += lastPoint_.y - point.y;
    // A value that misses an end only by the rounding of its steps is that end.
    const float v =
        limitDragValue(stepValue(startValue_, accumulated_, dragSensitivity_ * (fine_ ? kFineFactor : 1.0f)));
    if (v > 0.0f && v < 1.0f) {
        return v;
    }
    if (v >= 1.0f) {
        if (accumulated_ > 0) {
            startValue_ = 1.0f;
            accumulated_ = 0;
        }
        return 1.0f;
    }
    if (accumulated_ < 0) {
        startValue_ = 0.0f;
        accumulated_ = 0;
    }
    return 0.0f;
}

bool ZTextEdit::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    return fieldOpen() ? false : ZControl::onMouseWheel(event, point, distance, time);
}

bool ZTextEdit::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return fieldOpen() ? field_->onKeyDown(event, character, modifiers, keyCode, time)
                       : ZControl::onKeyDown(event, character, modifiers, keyCode, time);
}

bool ZTextEdit::onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return fieldOpen() ? field_->onKeyRepeat(event, character, modifiers, keyCode, time)
                       : ZControl::onKeyRepeat(event, character, modifiers, keyCode, time);
}

bool ZTextEdit::onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return fieldOpen() ? field_->onKeyUp(event, character, modifiers, keyCode, time) : false;
}

bool ZTextEdit::onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!field_ || !(editMode_ & kOpenOnDoubleClick) || !(buttons & ZPane::kDoubleClick)) {
        return false;
    }
    char text[256] = {};
    normalizedToEditText(getValue(), text, 255);
    field_->setText(text);
    std::memcpy(openedText_, text, sizeof openedText_);
    const bool answer = field_->open(event, point, buttons, modifiers, time);
    setDirty(true);
    return answer;
}

bool ZTextEdit::onClosePopup(bool commit)
{
    if (!field_ || !(editMode_ & kOpenOnDoubleClick)) {
        return false;
    }
    // Closing with commit takes the typed text into the field; then all 255 bytes of it are
    // read, so the last typed character is kept.
    const bool answer = field_->close(commit);
    char text[256] = {};
    if (commit) {
        field_->getText(text, 255);
    }
    // Return on the text as it opened is no edit: the host hears of no gesture.
    if (commit && std::strcmp(text, openedText_) != 0 && isValidText(text)) {
        const float plain = textToValue(text);
        // Nor is a text that comes to the value held (a number beyond the range at its end).
        if (!std::isnan(plain)) {
            const float typed = typedToNormalized(plain);
            if (typed != limitedOnStep(getValue())) {
                broadcast(getTag(), typed);
            }
        }
    }
    // The field may have covered neighbours: everything is drawn again.
    setDirty(true);
    if (getEditor()) {
        getEditor()->setDirty(true);
    }
    return answer;
}

float ZTextEdit::typedToNormalized(float plain) const
{
    // A number beyond the range takes the nearer end; the conversion sees no infinity.
    constexpr float kLargest = std::numeric_limits<float>::max();
    const float normalized = toNormalized(std::clamp(plain, -kLargest, kLargest));
    if (std::isnan(normalized)) {
        return plain > 0.0f ? 1.0f : 0.0f;
    }
    // On the parameter's step: the host hears the value the parameter holds, not the typed one.
    return limitedOnStep(normalized);
}

float ZTextEdit::limitedOnStep(float normalized) const
{
    const float limited = limitNormalized(normalized);
    return isBound() ? limitNormalized(getParameterStorage()->normalizedOnStep(getTag(), limited)) : limited;
}

void ZTextEdit::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (field_) {
        field_->onIdle(event, point, buttons, modifiers, time);
    }
}

void ZTextEdit::setEditMode(int32_t mode)
{
    editMode_ = mode;
}
int32_t ZTextEdit::getEditMode() const
{
    return editMode_;
}
void ZTextEdit::setText(const char* text)
{
    copyCut(text ? text : "", text_, 255);
}

void ZTextEdit::getText(char* buffer, int32_t length) const
{
    if (buffer && length >= 0) {
        copyCut(text_, buffer, length);
    }
}

void ZTextEdit::updateText()
{
    char text[256] = {};
    normalizedToText(getValue(), text, 255);
    setText(text);
}

void ZTextEdit::setValueUnknownText(const char* text)
{
    ZControl::setValueUnknownText(text);
    updateText();
}

void ZTextEdit::setAnalyzer(ZTextAnalyzer* analyzer)
{
    analyzer_.reset(analyzer);
}
void ZTextEdit::setValueToTextCallback(ValueToTextCallback callback)
{
    callback_ = callback;
}
void ZTextEdit::setFieldColours(const ZTextEditColours& colours)
{
    if (field_) {
        field_->setColours(colours);
    }
}

void ZTextEdit::setDragSensitivity(float sensitivity)
{
    dragSensitivity_ = sensitivity;
}
float ZTextEdit::getDragSensitivity() const
{
    return dragSensitivity_;
}
void ZTextEdit::setTextRect(const ZRect& rect)
{
    textRect_ = rect;
}
void ZTextEdit::getTextRect(ZRect& out) const
{
    out = textRect_;
}
bool ZTextEdit::isValidText(char* text)
{
    return analyzer().isValid(text);
}
float ZTextEdit::textToValue(const char* text)
{
    return analyzer().textToValue(text);
}

void ZTextEdit::normalizedToEditText(float value, char* buffer, int32_t length) const
{
    valueToEditText(toPlain(value), buffer, length);
}

void ZTextEdit::valueToEditText(float plain, char* buffer, int32_t length) const
{
    if (!buffer || length < 0) {
        return;
    }
    if (callback_) {
        char scratch[256] = {};
        callback_(plain, scratch);
        scratch[255] = '\0';
        copyCut(scratch, buffer, length);
        return;
    }
    valueToText(plain, buffer, length);
}

// --- Drawing forms ---

void ZTextEdit::getDrawLayout(DrawLayout& out) const
{
    getDrawRect(out.box);
    getTextLayoutRect(out.text);
    getText(out.chars, 255);
}

void ZDrawTextEdit::onDraw(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawBack(canvas, l.box);
    drawStyledText(canvas, l.text, l.chars);
}

void ZDrawTextEdit::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawDisabledBack(canvas, l.box);
    drawDisabledStyledText(canvas, l.text, l.chars);
}

void ZFontTextEdit::onDraw(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawBack(canvas, l.box);
    drawFontText(canvas, l.text, l.chars);
}

void ZFontTextEdit::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawDisabledBack(canvas, l.box);
    drawDisabledFontText(canvas, l.text, l.chars);
}

void ZAsciiFontTextEdit::onDraw(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawBack(canvas, l.box);
    drawAsciiFontText(canvas, l.text, l.chars);
}

void ZAsciiFontTextEdit::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    DrawLayout l;
    getDrawLayout(l);
    drawDisabledBack(canvas, l.box);
    drawDisabledAsciiFontText(canvas, l.text, l.chars);
}
