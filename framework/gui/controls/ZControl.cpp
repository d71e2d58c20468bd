#include "framework/gui/controls/ZControl.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/panes/ZEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float limitNormalized(float value)
{
    if (value > 0.0f && value < 1.0f) {
        return value;
    }
    return value >= 1.0f ? 1.0f : 0.0f;
}

float limitDragValue(float value)
{
    constexpr float kEndTolerance = 1e-6f;
    if (value < kEndTolerance) {
        return 0.0f;
    }
    if (value > 1.0f - kEndTolerance) {
        return 1.0f;
    }
    return limitNormalized(value);
}

ZControl::ZControl(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZPane(owner)
{
    setRect(rect);
    setTag(tag);
}

bool ZControl::isBound() const
{
    return storage_ && getTag() >= 0 && getTag() < storage_->getParameterCount();
}

bool ZControl::mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (isResetClick(modifiers)) {
        return resetClick(event, point, buttons, modifiers, time);
    }
    return ZPane::mouseDown(event, point, buttons, modifiers, time);
}

bool ZControl::resetClick(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return false;
    }
    ZEventStateSt state(event);
    ZPoint origin;
    getOrigin(origin);
    event.setOffset(origin);
    ZPoint local = point;
    event.toLocal(local);
    return onResetClick(event, local, buttons, modifiers, time);
}

bool ZControl::onResetClick(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    broadcast(getTag(), getDefaultValue());
    return false;
}

bool ZControl::onMouseWheel(ZEvent&, const ZPoint&, int distance, uint32_t)
{
    const float next = limitNormalized(stepValue(getValue(), distance, 1.0f));
    if (next == getValue()) {
        return false;
    }
    broadcast(getTag(), next);
    return true;
}

bool ZControl::stepByKey(int keyCode)
{
    int32_t steps = 0;
    switch (keyCode) {
    case kKeyPageDown:
        steps = -pageSteps_;
        break;
    case kKeyPageUp:
        steps = pageSteps_;
        break;
    case kKeyArrowUp:
        steps = lineSteps_;
        break;
    case kKeyArrowDown:
        steps = -lineSteps_;
        break;
    default:
        return false;
    }
    if (steps != 0) {
        broadcastIfChanged(limitNormalized(stepValue(getValue(), steps, 1.0f)));
    }
    return true;
}

bool ZControl::onKeyDown(ZEvent&, char, int, int keyCode, uint32_t)
{
    return stepByKey(keyCode);
}

bool ZControl::onKeyRepeat(ZEvent&, char, int, int keyCode, uint32_t)
{
    return stepByKey(keyCode);
}

bool ZControl::broadcastIfChanged(float value)
{
    if (value == getValue()) {
        return false;
    }
    broadcast(getTag(), value);
    return true;
}

void ZControl::forgetHeldValue()
{
    sentSincePress_.reset();
}

void ZControl::broadcastHeld(float value)
{
    sentSincePress_ = value;
    broadcast(getTag(), value);
}

bool ZControl::broadcastHeldOnce(float value)
{
    if (sentSincePress_ && *sentSincePress_ == value) {
        return false;
    }
    broadcastHeld(value);
    return true;
}

bool ZControl::broadcastHeldIfChanged(float value)
{
    return value != getValue() && broadcastHeldOnce(value);
}

bool ZControl::isInside(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return onHitTest(event, point, buttons, modifiers, time) != 0;
}

void ZControl::setParameterStorage(ZParameterStorageBase* storage)
{
    storage_ = storage;
    if (storage_) {
        updateFromStorage(-1);
    }
}

void ZControl::updateFromStorage(int32_t tag)
{
    if (!storage_ || (tag != -1 && tag != getTag()) || !isBound()) {
        return;
    }
    const int32_t index = getTag();
    setStep(storage_->getStep(index));
    setMinimum(storage_->getMinimum(index));
    setMaximum(storage_->getMaximum(index));
    // The reset value is what the current program was loaded with.
    setDefaultValue(storage_->getLoadedNormalized(index));
    setValue(storage_->getNormalized(index));
    setDirty(true);
}

void ZControl::setValue(float value)
{
    // A NaN on either side counts as a change, so a NaN never sticks unseen.
    if (value != value_ || std::isnan(value) || std::isnan(value_)) {
        const bool redraw = std::isnan(value) || std::isnan(value_) || drawsDifferently(value_, value);
        value_ = value;
        if (redraw) {
            setDirty(true);
        }
    }
}

bool ZControl::drawsDifferently(float, float) const
{
    return true;
}

float ZControl::getValue() const
{
    return value_;
}

void ZControl::setParameter(int32_t tag, float value)
{
    if (tag == getTag()) {
        setValue(value);
    }
}

void ZControl::setPlainValue(float plain)
{
    setValue(toNormalized(plain));
}
float ZControl::getPlainValue() const
{
    return toPlain(getValue());
}
void ZControl::setBoolValue(bool on)
{
    setValue(on ? 1.0f : 0.0f);
}
bool ZControl::getBoolValue() const
{
    return getValue() >= 0.5f;
}

int32_t ZControl::getStepCount() const
{
    const float step = getStep();
    if (step <= 0.0f) {
        return 0;
    }
    return static_cast<int32_t>(1.0f / step + 0.5f);
}

void ZControl::setStepIndex(int32_t index)
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        setValue(0.0f);
        return;
    }
    float value = static_cast<float>(index) / static_cast<float>(count - 1);
    setValue(value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
}

int32_t ZControl::getStepIndex() const
{
    return stepIndexOf(getValue());
}

int32_t ZControl::stepIndexOf(float value) const
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0;
    }
    const int32_t index = static_cast<int32_t>(static_cast<float>(count) * value);
    return index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
}

void ZControl::setDefaultValue(float value)
{
    defaultValue_ = value;
}
float ZControl::getDefaultValue() const
{
    return defaultValue_;
}
void ZControl::setStep(float step)
{
    step_ = step;
}
float ZControl::getStep() const
{
    return step_ == 0.0f ? 0.01f : step_;
}
void ZControl::setMinimum(float minimum)
{
    minimum_ = minimum;
}
float ZControl::getMinimum() const
{
    return minimum_;
}
void ZControl::setMaximum(float maximum)
{
    maximum_ = maximum;
}
float ZControl::getMaximum() const
{
    return maximum_;
}

void ZControl::setValueConverter(const ZValueConverter& converter)
{
    setTextConverter(converter.toText);
    setToPlainConverter(converter.fromNormalized);
    setToNormalizedConverter(converter.toNormalized);
}

void ZControl::setTextConverter(ZToTextFunction function)
{
    textConverter_ = function;
}
void ZControl::setToPlainConverter(ZFromNormalizedFunction function)
{
    toPlainConverter_ = function;
}
void ZControl::setToNormalizedConverter(ZToNormalizedFunction function)
{
    toNormalizedConverter_ = function;
}
void ZControl::setResetClickEnabled(bool enabled)
{
    resetClickEnabled_ = enabled;
}
bool ZControl::isResetClick(int modifiers) const
{
    return resetClickEnabled_ && (modifiers & 2) != 0;
}
void ZControl::setFineDragEnabled(bool enabled)
{
    fineDragEnabled_ = enabled;
}
bool ZControl::isFineDrag(int modifiers) const
{
    return fineDragEnabled_ && (modifiers & 1) != 0;
}

void ZControl::setKeySteps(int32_t lineSteps, int32_t pageSteps)
{
    lineSteps_ = lineSteps;
    pageSteps_ = pageSteps;
}

int32_t ZControl::getLineSteps() const
{
    return lineSteps_;
}
int32_t ZControl::getPageSteps() const
{
    return pageSteps_;
}

void ZControl::normalizedToText(float value, char* buffer, int32_t length) const
{
    if (isValueUnknown() && buffer && length >= 0) {
        const size_t n = std::min(valueUnknownText_.size(), static_cast<size_t>(length));
        std::memcpy(buffer, valueUnknownText_.data(), n);
        buffer[n] = '\0';
        return;
    }
    valueToText(toPlain(value), buffer, length);
}

void ZControl::setValueUnknownText(const char* text)
{
    valueUnknownText_ = text ? text : "";
    setDirty(true);
}

void ZControl::valueToText(float plain, char* buffer, int32_t length) const
{
    if (!buffer || length < 0) {
        return;
    }
    if (textConverter_) {
        // The converter may write up to the whole scratch buffer; only `length` characters go on.
        char scratch[256] = {};
        textConverter_(plain, scratch);
        scratch[255] = '\0';
        const size_t n = std::min(std::strlen(scratch), static_cast<size_t>(length));
        std::memcpy(buffer, scratch, n);
        buffer[n] = '\0';
        buffer[length] = '\0';
        return;
    }
    if (isBound()) {
        storage_->valueToText(getTag(), plain, buffer, length);
    }
}

float ZControl::toPlain(float value) const
{
    if (toPlainConverter_) {
        return toPlainConverter_(value, getMinimum(), getMaximum());
    }
    return isBound() ? storage_->fromNormalized(getTag(), value) : value;
}

float ZControl::toNormalized(float plain) const
{
    if (toNormalizedConverter_) {
        return toNormalizedConverter_(plain, getMinimum(), getMaximum());
    }
    return isBound() ? storage_->toNormalized(getTag(), plain) : plain;
}

float ZControl::stepValue(float value, int32_t steps, float scale) const
{
    if (isBound()) {
        return storage_->offsetNormalized(getTag(), value, steps, scale);
    }
    return limitNormalized(value + getStep() * (static_cast<float>(steps) * scale));
}
