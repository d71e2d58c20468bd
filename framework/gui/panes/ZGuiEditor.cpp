#include "framework/gui/panes/ZGuiEditor.h"

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZCanvasStateSt.h"
#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/controls/ZControl.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZSlider.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZTooltip.h"
#include "framework/gui/panes/ZView.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <cmath>

namespace {

// 1 - e^-0.1 per 30 ms idle: a time constant of about 0.3 s.
const float kFadeStep = static_cast<float>(1.0 - std::exp(-0.1));
constexpr float kFadeNudge = 1.2e-7f;
constexpr int32_t kEditorInterfaceId = 5000;

// Marks the editor busy for one mouse call: input that re-enters meanwhile is dropped.
class BusyScope
{
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

} // namespace

ZGuiEditor::ZGuiEditor(ZEditorWrapper* wrapper) : wrapper_(wrapper) {}

ZGuiEditor::~ZGuiEditor()
{
    close();
    // Whatever was added while the editor was not open is owned all the same.
    controls_.removeAll(false);
    meters_.removeAll(false);
    panes_.removeAll(true);
    bitmaps_.removeAll(true);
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
        setMeterSource(static_cast<Korvat::ZVuBuffer*>(value));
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
    return root_ && open_;
}

void ZGuiEditor::open(const ZPoint& point)
{
    if (isOpen()) {
        return;
    }
    holdStorage(true);
    if (wrapper_) {
        void* storage = nullptr;
        if (wrapper_->getEffectProperty(2, &storage)) {
            setParameterStorage(static_cast<ZParameterStorageBase*>(storage));
        }
        void* source = nullptr;
        if (wrapper_->getEffectProperty(3, &source)) {
            setMeterSource(static_cast<Korvat::ZVuBuffer*>(source));
        }
    }
    root_ = new ZView(this);
    root_->setRect(ZRect{});
    panes_.add(root_);
    onOpen();
    root_->fitChildren();
    root_->moveTo(point);
    ZRect rect;
    root_->getRect(rect);
    width_ = rect.width();
    height_ = rect.height();
    if (storage_) {
        storage_->copyCurrentValues(current_);
        pushed_ = current_;
        for (int32_t i = 0; i < storage_->getParameterCount(); ++i) {
            setParameter(i, storage_->getNormalized(i));
        }
    }
    double sampleRate = 44100.0;
    getEffectProperty(5, &sampleRate);
    setSampleRate(sampleRate);
    int32_t blockSize = 1024;
    getEffectProperty(6, &blockSize);
    setBlockSize(blockSize);
    uint8_t bypass = 0;
    getEffectProperty(9, &bypass);
    setBypass(bypass);
    int32_t processMode = 0;
    getEffectProperty(10, &processMode);
    setProcessMode(processMode);
    open_ = true;
    root_->setDirty(true);
}

void ZGuiEditor::close()
{
    if (!isOpen()) {
        return;
    }
    open_ = false;
    hideTooltip();
    onClose();
    root_ = nullptr;
    holdStorage(false);
    storage_ = nullptr;
    meterSource_ = nullptr;
    popupPane_ = nullptr;
    capturePane_ = nullptr;
    hoverPane_ = nullptr;
    focusPane_ = nullptr;
    controls_.removeAll(false);
    meters_.removeAll(false);
    // Last added first, so that views go after the panes they hold.
    panes_.removeAll(true);
    bitmaps_.removeAll(true);
}

void ZGuiEditor::setPosition(const ZPoint& point)
{
    if (isOpen()) {
        root_->moveTo(point);
    }
}

void ZGuiEditor::getPosition(ZPoint& out) const
{
    out = ZPoint{};
    if (root_) {
        root_->getPosition(out);
    }
}

void ZGuiEditor::setSize(int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
    if (isOpen()) {
        ZRect rect;
        root_->getRect(rect);
        root_->setRect(ZRect{rect.left, rect.top, rect.left + width, rect.top + height});
        if (wrapper_) {
            wrapper_->resizeEditor(width, height);
        }
    }
}

void ZGuiEditor::getSize(int32_t& width, int32_t& height) const
{
    width = width_;
    height = height_;
}

void ZGuiEditor::idle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    refreshMeters();
    pollParameters();
    if (valuesPushed_) {
        dropPopup(false);
        valuesPushed_ = false;
    }
    if (!popupPane_ && !capturePane_) {
        trackHover(event, point, buttons, modifiers, time);
    } else if (hoverPane_) {
        ZPane* leaving = hoverPane_;
        hoverPane_ = nullptr;
        leaving->mouseLeave(event, point, buttons, modifiers, time);
    }
    onIdle(event, point, buttons, modifiers, time);
    for (int i = 0; i < panes_.count(); ++i) {
        if (ZPane* pane = panes_.get(i)) {
            pane->idle(event, point, buttons, modifiers, time);
        }
    }
}

void ZGuiEditor::pollParameters()
{
    if (controls_.count() == 0 || !storage_) {
        return;
    }
    storage_->copyCurrentValues(current_);
    if (current_.size() == pushed_.size() && std::equal(current_.begin(), current_.end(), pushed_.begin())) {
        return;
    }
    for (size_t i = 0; i < current_.size(); ++i) {
        if (!showsValue(i, current_[i])) {
            setParameter(static_cast<int32_t>(i), current_[i]);
        }
    }
    pushed_ = current_;
}

bool ZGuiEditor::showsValue(size_t index, float value) const
{
    // A NaN never equals, so it always counts as changed.
    return index < pushed_.size() && pushed_[index] == value;
}

void ZGuiEditor::trackHover(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!root_) {
        return;
    }
    ZPane* under = root_->hitTest(event, point, buttons, modifiers, time);
    if (under == hoverPane_) {
        return;
    }
    if (hoverPane_) {
        hoverPane_->mouseLeave(event, point, buttons, modifiers, time);
    }
    hoverPane_ = under;
    if (under) {
        under->mouseEnter(event, point, buttons, modifiers, time);
    }
}

void ZGuiEditor::dropPopup(bool commit)
{
    if (ZPane* popup = popupPane_) {
        popupPane_ = nullptr;
        popup->closePopup(commit);
        endEdits();
    }
}

void ZGuiEditor::endEdits()
{
    if (wrapper_) {
        wrapper_->endEdits();
    }
}

void ZGuiEditor::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    if (!root_) {
        return;
    }
    ZCanvasStateSt state(canvas);
    if (!popupPane_) {
        root_->draw(canvas, time, update);
        return;
    }
    if (canvas.isOffscreen()) {
        root_->draw(canvas, time, update);
        popupPane_->redraw(canvas, time);
        return;
    }
    ZRect r;
    root_->getRect(r);
    ZRect p;
    ZPoint origin;
    popupPane_->getDrawRect(p);
    popupPane_->getOrigin(origin);
    p = ZRect{p.left + origin.x, p.top + origin.y, p.right + origin.x, p.bottom + origin.y};
    ZOffscreenCanvas offscreen(canvas, r);
    root_->draw(offscreen, time, update);
    popupPane_->redraw(canvas, time);
    const ZRect bands[] = {{r.left, r.top, r.right, p.top},
                           {r.left, p.top, p.left, p.bottom},
                           {p.right, p.top, r.right, p.bottom},
                           {r.left, p.bottom, r.right, r.bottom}};
    for (const ZRect& band : bands) {
        if (!offscreen.getImp()) {
            break;
        }
        canvas.setClipRect(band);
        canvas.drawCanvas(offscreen, band, ZPoint{band.left, band.top});
    }
}

void ZGuiEditor::redrawAll(ZCanvas& canvas, uint32_t time)
{
    if (root_) {
        root_->setDirty(true);
        draw(canvas, time, ZRect{});
    }
}

ZPane* ZGuiEditor::paneAt(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return root_ ? root_->hitTest(event, point, buttons, modifiers, time) : nullptr;
}

bool ZGuiEditor::mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (busy_) {
        return false;
    }
    const BusyScope scope(busy_);
    if (ZPane* capture = capturePane_) {
        capturePane_ = nullptr;
        capture->mouseUp(event, point, buttons, modifiers, time);
    }
    if (root_) {
        ZPane* hit = root_->hitTest(event, point, buttons, modifiers, time);
        if (popupPane_ && popupPane_ != hit) {
            dropPopup((buttons & 1) != 0);
        }
        if (hit) {
            focusPane_ = hit;
            if (hit->mouseDown(event, point, buttons, modifiers, time)) {
                capturePane_ = hit;
            }
        }
    }
    return capturePane_ != nullptr;
}

bool ZGuiEditor::mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (busy_) {
        return false;
    }
    const BusyScope scope(busy_);
    if (capturePane_ && !capturePane_->mouseMoved(event, point, buttons, modifiers, time)) {
        capturePane_ = nullptr;
    }
    return capturePane_ != nullptr;
}

bool ZGuiEditor::mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (busy_) {
        return false;
    }
    const BusyScope scope(busy_);
    if (ZPane* capture = capturePane_) {
        capturePane_ = nullptr;
        capture->mouseUp(event, point, buttons, modifiers, time);
    }
    if (!popupPane_ && !capturePane_) {
        trackHover(event, point, buttons, modifiers, time);
    }
    return false;
}

bool ZGuiEditor::mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    bool taken = false;
    if (popupPane_ && popupPane_->mouseWheel(event, point, distance, time)) {
        taken = true;
    } else if (hoverPane_ && hoverPane_->mouseWheel(event, point, distance, time)) {
        focusPane_ = hoverPane_;
        taken = true;
    } else {
        taken = onMouseWheel(event, point, distance, time);
    }
    // No release follows a wheel step: its edit is a gesture of its own.
    if (taken) {
        endEdits();
    }
    return taken;
}

template <class Call>
bool ZGuiEditor::routeKey(Call call, bool (ZGuiEditor::*hook)(ZEvent&, char, int, int, uint32_t),
                          ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (popupPane_ && call(*popupPane_)) {
        return true;
    }
    if (focusPane_ && call(*focusPane_)) {
        return true;
    }
    return (this->*hook)(event, character, modifiers, keyCode, time);
}

bool ZGuiEditor::closeByKey(int keyCode)
{
    constexpr int kEnter = 5;
    constexpr int kEscape = 6;
    constexpr int kReturn = 12;
    constexpr int kSpace = 13;
    if (keyCode != kEnter && keyCode != kEscape && keyCode != kReturn && keyCode != kSpace) {
        return false;
    }
    for (int i = 0; i < controls_.count(); ++i) {
        ZControl* control = controls_.get(i);
        if (control && control->isClosedByKeys() && control->isVisible() && control->isKeyEnabled()) {
            control->broadcast(control->getTag(), 1.0f);
            return true;
        }
    }
    return false;
}

bool ZGuiEditor::keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (!popupPane_ && closeByKey(keyCode)) {
        return true;
    }
    return routeKey([&](ZPane& pane) { return pane.keyDown(event, character, modifiers, keyCode, time); },
                    &ZGuiEditor::onKeyDown, event, character, modifiers, keyCode, time);
}

bool ZGuiEditor::keyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return routeKey([&](ZPane& pane) { return pane.keyRepeat(event, character, modifiers, keyCode, time); },
                    &ZGuiEditor::onKeyRepeat, event, character, modifiers, keyCode, time);
}

bool ZGuiEditor::keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    return routeKey([&](ZPane& pane) { return pane.keyUp(event, character, modifiers, keyCode, time); },
                    &ZGuiEditor::onKeyUp, event, character, modifiers, keyCode, time);
}

void ZGuiEditor::focusGained()
{
    dropPopup(false);
    onFocusGained();
}

void ZGuiEditor::takeInput(bool take)
{
    if (!take) {
        focusLost();
    }
    if (root_) {
        root_->setMouseEnabled(take);
        root_->setWheelEnabled(take);
        root_->setKeyEnabled(take);
    }
}

void ZGuiEditor::followLinkedDevice(bool opening)
{
    const auto* storage = dynamic_cast<const ZK2XParameterStorage*>(storage_);
    const bool away = storage && storage->isLinkedDeviceAway();
    if (opening) {
        linkedDeviceAway_ = false;
    }
    if (away == linkedDeviceAway_) {
        return;
    }
    linkedDeviceAway_ = away;
    takeInput(!away);
    showLinkedDeviceAway(away);
    setDirty(true);
}

void ZGuiEditor::showLinkedDeviceAway(bool) {}

void ZGuiEditor::focusLost()
{
    dropPopup(false);
    onFocusLost();
}

bool ZGuiEditor::onMouseWheel(ZEvent&, const ZPoint&, int, uint32_t)
{
    return false;
}

bool ZGuiEditor::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZGuiEditor::onKeyRepeat(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZGuiEditor::onKeyUp(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

void ZGuiEditor::onFocusGained() {}

void ZGuiEditor::onFocusLost() {}

void ZGuiEditor::refreshMeters()
{
    if (!meterSource_ || meters_.count() == 0) {
        return;
    }
    stepMeterFade();
    const float fade = getMeterFade();
    for (int32_t c = 0; c < meterSource_->channelCount(); ++c) {
        const float level = meterSource_->getCurrent(c) * fade;
        for (int i = 0; i < meters_.count(); ++i) {
            meters_.get(i)->setParameter(c, level);
        }
    }
}

bool ZGuiEditor::getRedrawArea(ZRect& area)
{
    bool any = false;
    auto add = [&area, &any](const ZRect& r) {
        area = any ? area.united(r) : r;
        any = true;
    };
    // A pane just hidden leaves its picture on the screen until its area is painted again: the
    // whole of it, not only what else happens to be dirty in the same turn.
    for (int i = 0; i < panes_.count(); ++i) {
        ZRect r;
        if (ZPane* pane = panes_.get(i); pane && pane->takeVanishedArea(r)) {
            add(r);
        }
    }
    ZRect r;
    if (root_ && root_->isVisible() && root_->isDirty()) {
        root_->getEditorDrawRect(r);
        add(r);
        return true;
    }
    for (int i = 0; i < panes_.count(); ++i) {
        const ZPane* pane = panes_.get(i);
        if (pane && pane->isVisible() && pane->isDirty()) {
            pane->getEditorDrawRect(r);
            add(r);
        }
    }
    return any;
}

bool ZGuiEditor::needsRedraw() const
{
    if (root_ && root_->isVisible() && root_->isDirty()) {
        return true;
    }
    for (int i = 0; i < panes_.count(); ++i) {
        const ZPane* pane = panes_.get(i);
        if (pane && pane->isVisible() && pane->isDirty()) {
            return true;
        }
    }
    return false;
}

void ZGuiEditor::setFocusPane(ZPane* pane)
{
    focusPane_ = pane;
}

ZPane* ZGuiEditor::getFocusPane() const
{
    return focusPane_;
}

void ZGuiEditor::setControlsParameter(int32_t tag, float value)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setParameter(tag, value);
    }
}

void ZGuiEditor::showControls(int32_t tag)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->showByTag(tag);
    }
}

void ZGuiEditor::hideControls(int32_t tag)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->hideByTag(tag);
    }
}

void ZGuiEditor::setControlsDirty(int32_t tag, bool dirty)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setDirtyByTag(tag, dirty);
    }
}

void ZGuiEditor::setControlsEnabled(int32_t tag, bool enabled)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setEnabledByTag(tag, enabled);
    }
}

void ZGuiEditor::setControlsMouseEnabled(int32_t tag, bool enabled)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setMouseEnabledByTag(tag, enabled);
    }
}

void ZGuiEditor::setDialMode(int32_t mode)
{
    for (int i = 0; i < controls_.count(); ++i) {
        if (auto* dial = dynamic_cast<ZDial*>(controls_.get(i))) {
            dial->setMode(mode);
        }
    }
}

void ZGuiEditor::setSliderMode(int32_t mode)
{
    for (int i = 0; i < controls_.count(); ++i) {
        if (auto* slider = dynamic_cast<ZSlider*>(controls_.get(i))) {
            slider->setMode(mode);
        }
    }
}

void ZGuiEditor::onOpen() {}

void ZGuiEditor::onClose() {}

void ZGuiEditor::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t) {}

void ZGuiEditor::setParameterFromGui(int32_t index, float value)
{
    if (storage_ && index >= 0 && index < storage_->getParameterCount()) {
        // The device may have gone since the last idle: a value it cannot play reaches nobody, and
        // the control keeps the value it shows. The idle then stops the input and says why.
        if (const auto* linked = dynamic_cast<const ZK2XParameterStorage*>(storage_);
            linked && linked->isLinkedDeviceAway()) {
            return;
        }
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

void ZGuiEditor::setParameter(int32_t index, float value)
{
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setParameter(index, value);
    }
    if (index >= 0 && static_cast<size_t>(index) < pushed_.size()) {
        pushed_[static_cast<size_t>(index)] = value;
    }
    valuesPushed_ = true;
}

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

void ZGuiEditor::holdStorage(bool hold)
{
    holdsStorage_ = hold;
    if (hold && storage_ != nullptr) {
        storage_->addRef();
    }
    shownStorage_.reset(hold ? storage_ : nullptr);
}

void ZGuiEditor::setParameterStorage(ZParameterStorageBase* storage)
{
    storage_ = storage;
    if (holdsStorage_) {
        holdStorage(true);
    }
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->setParameterStorage(storage);
    }
}

void ZGuiEditor::setMeterSource(Korvat::ZVuBuffer* source)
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
    for (int i = 0; i < controls_.count(); ++i) {
        controls_.get(i)->updateFromStorage(index);
    }
    if (storage_ && index >= 0 && index < storage_->getParameterCount()) {
        setParameter(index, storage_->getNormalized(index));
    }
}

void ZGuiEditor::setChannelCount(int32_t count)
{
    channelCount_ = count;
}

void ZGuiEditor::setDirty(bool dirty)
{
    if (root_) {
        root_->setDirty(dirty);
    }
}

void ZGuiEditor::setPopupPane(ZPane* pane)
{
    const bool closing = popupPane_ && !pane;
    if (pane && pane != popupPane_) {
        // Only values that change while the popup is open close it: those pushed by the press
        // that opened it (the first press of its double click) or just before are already shown.
        valuesPushed_ = false;
    }
    popupPane_ = pane;
    // A popup closes on its own (Return in a text field) outside any press: the edit its commit
    // sent has no release to end it.
    if (closing) {
        endEdits();
    }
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
