#include "framework/gui/panes/ZGuiEditor.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZTooltip.h"

#include <cmath>

namespace {

// 1 - e^-0.1 per 30 ms idle: a time constant of about 0.3 s.
const float kFadeStep = static_cast<float>(1.0 - std::exp(-0.1));
constexpr float kFadeNudge = 1.2e-7f;
constexpr int32_t kEditorInterfaceId = 5000;

} // namespace

ZGuiEditor::ZGuiEditor(ZEditorWrapper* wrapper) : wrapper_(wrapper) {}

ZGuiEditor::~ZGuiEditor()
{
    if (tooltip_) {
        tooltip_->forget();
    }
}

ZEditorWrapper* ZGuiEditor::getEditorWrapper() const
{
    return wrapper_;
}

void ZGuiEditor::hostHook()
{
    if (wrapper_) {
        wrapper_->hostHook();
    }
}

void ZGuiEditor::valueChanged(int32_t tag, float value)
{
    setParameterFromGui(tag, value);
}

bool ZGuiEditor::getInterface(int32_t id, void** out)
{
    if (id != kEditorInterfaceId || !out) {
        return false;
    }
    *out = this;
    return true;
}

bool ZGuiEditor::setProperty(int32_t type, void* value)
{
    switch (type) {
    case 1:
        onCoreChanged(value);
        return true;
    case 2:
        setParameterStorage(static_cast<ZParameterStorageBase*>(value));
        return true;
    case 3:
        setMeterSource(static_cast<ZVuBuffer*>(value));
        return true;
    case 4:
        onMidiChanged(value);
        return true;
    case 7:
        onProperty7();
        return true;
    case 8:
        onProperty8();
        return true;
    default:
        break;
    }
    if (!value) {
        return false;
    }
    switch (type) {
    case 5:
        setSampleRate(*static_cast<const double*>(value));
        return true;
    case 6:
        setBlockSize(*static_cast<const int32_t*>(value));
        return true;
    case 9:
        setBypass(*static_cast<const uint8_t*>(value));
        return true;
    case 10:
        setProcessMode(*static_cast<const int32_t*>(value));
        return true;
    case 12:
        parameterChanged(*static_cast<const int32_t*>(value));
        return true;
    case 13:
        setChannelCount(*static_cast<const int32_t*>(value));
        return true;
    default:
        return false;
    }
}

bool ZGuiEditor::setEffectProperty(int32_t type, void* value)
{
    return wrapper_ && wrapper_->setEffectProperty(type, value);
}

bool ZGuiEditor::getEffectProperty(int32_t type, void* value)
{
    return wrapper_ && wrapper_->getEffectProperty(type, value);
}

bool ZGuiEditor::isOpen() const
{
    return open_;
}

void ZGuiEditor::setParameterFromGui(int32_t index, float value)
{
    if (storage_ && index >= 0 && index < storage_->getParameterCount()) {
        // NaN fails both tests and becomes 0.
        if (value >= 1.0f) {
            value = 1.0f;
        } else if (!(value > 0.0f)) {
            value = 0.0f;
        }
        if (wrapper_) {
            wrapper_->setParameter(index, value);
        }
    }
    setParameter(index, value);
}

void ZGuiEditor::setParameter(int32_t, float) {}

void ZGuiEditor::setBusy(bool busy)
{
    busy_ = busy;
}

bool ZGuiEditor::isBusy() const
{
    return busy_;
}

int32_t ZGuiEditor::setAudioActive(bool active)
{
    if (active == audioActive_) {
        return 0;
    }
    audioActive_ = active;
    if (isOpen()) {
        if (active) {
            resetMeterFade();
        } else {
            startMeterFadeOut();
        }
    }
    return 0;
}

void ZGuiEditor::stepMeterFade()
{
    if (!fading_) {
        return;
    }
    const float d = (fadeTarget_ - fadeLevel_) * kFadeStep;
    if (d > 0.0f) {
        const float next = fadeLevel_ + d + kFadeNudge;
        fadeLevel_ = next > fadeTarget_ ? fadeTarget_ : next;
    } else {
        const float next = fadeLevel_ + d - kFadeNudge;
        fadeLevel_ = next < fadeTarget_ ? fadeTarget_ : next;
    }
}

float ZGuiEditor::getMeterFade() const
{
    return audioActive_ ? 1.0f : fadeLevel_;
}

void ZGuiEditor::startMeterFadeOut()
{
    fading_ = true;
    fadeTarget_ = 0.0f;
    fadeLevel_ = 1.0f;
}

void ZGuiEditor::resetMeterFade()
{
    fading_ = false;
    fadeTarget_ = 1.0f;
    fadeLevel_ = 0.0f;
}

void ZGuiEditor::getChannelCount(int32_t& count) const
{
    count = channelCount_;
}

void ZGuiEditor::onCoreChanged(void*) {}

void ZGuiEditor::setParameterStorage(ZParameterStorageBase* storage)
{
    storage_ = storage;
}

void ZGuiEditor::setMeterSource(ZVuBuffer* source)
{
    meterSource_ = source;
}

void ZGuiEditor::onMidiChanged(void*) {}

void ZGuiEditor::setSampleRate(double) {}

void ZGuiEditor::setBlockSize(int32_t) {}

void ZGuiEditor::onProperty7() {}

void ZGuiEditor::onProperty8() {}

void ZGuiEditor::setBypass(uint8_t) {}

void ZGuiEditor::setProcessMode(int32_t) {}

void ZGuiEditor::parameterChanged(int32_t index)
{
    if (storage_ && index >= 0 && index < storage_->getParameterCount()) {
        setParameter(index, storage_->getNormalized(index));
    }
}

void ZGuiEditor::setChannelCount(int32_t count)
{
    channelCount_ = count;
}

void ZGuiEditor::setDirty(bool) {}

void ZGuiEditor::setPopupPane(ZPane* pane)
{
    popupPane_ = pane;
}

ZPane* ZGuiEditor::getPopupPane() const
{
    return popupPane_;
}

void ZGuiEditor::setCapturePane(ZPane* pane)
{
    capturePane_ = pane;
}

ZPane* ZGuiEditor::getCapturePane() const
{
    return capturePane_;
}

void ZGuiEditor::setHoverPane(ZPane* pane)
{
    hoverPane_ = pane;
}

ZPane* ZGuiEditor::getHoverPane() const
{
    return hoverPane_;
}

void ZGuiEditor::ensureTooltip()
{
    if (!tooltip_) {
        tooltip_ = new ZTooltip(this, 1000);
    }
}

void ZGuiEditor::showTooltip(ZPane* pane)
{
    tooltipPane_ = pane;
    if (tooltip_) {
        tooltip_->show(pane);
    }
}

void ZGuiEditor::hideTooltip()
{
    tooltipPane_ = nullptr;
    if (tooltip_) {
        tooltip_->hide();
    }
}

ZTooltip* ZGuiEditor::getTooltip() const
{
    return tooltip_;
}

ZPane* ZGuiEditor::getTooltipPane() const
{
    return tooltipPane_;
}
