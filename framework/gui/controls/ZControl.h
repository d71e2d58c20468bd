// The value-carrying pane every knob, fader, switch, button, menu, meter and text field derives
// from. Its value is a copy of the host's: input hooks only broadcast (tag, value) and the
// editor hands the value back through setParameter, so a dropped change keeps the old look and
// several controls with one tag stay in step. GUI thread only.
//
// Key codes: 10 page down, 11 page up, 16 arrow up, 18 arrow down.
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/gui/panes/ZBroadcaster.h"
#include "framework/gui/panes/ZPane.h"

#include <cstdint>
#include <optional>
#include <string>

class ZParameterStorageBase;

class ZControl : public ZPane, public ZBroadcaster
{
public:
    static constexpr int kKeyPageDown = 10;
    static constexpr int kKeyPageUp = 11;
    static constexpr int kKeyArrowUp = 16;
    static constexpr int kKeyArrowDown = 18;

    ZControl(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    // Enabling means the pane's; the broadcaster's own switch stays on.
    using ZPane::isEnabled;
    using ZPane::setEnabled;

    bool mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    // Not owned; null unbinds. A storage refreshes the control from its parameter.
    virtual void setParameterStorage(ZParameterStorageBase* storage);
    // -1 or the control's tag; nothing when unbound.
    virtual void updateFromStorage(int32_t tag);
    // Marks the pane dirty when the value changes so that it looks different (NaN counts as a
    // change). Never broadcasts.
    virtual void setValue(float value);
    virtual float getValue() const;
    virtual void setParameter(int32_t tag, float value);
    // The press of a reset click: broadcasts the default value and takes no capture.
    virtual bool resetClick(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onResetClick(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual void setPlainValue(float plain);
    virtual float getPlainValue() const;
    virtual void setBoolValue(bool on);
    virtual bool getBoolValue() const;
    virtual void setStepIndex(int32_t index);
    virtual int32_t getStepIndex() const;
    virtual void setDefaultValue(float value);
    virtual float getDefaultValue() const;
    virtual void setStep(float step);
    // 0.01 when the step is 0 (continuous: 100 positions).
    virtual float getStep() const;
    virtual void setMinimum(float minimum);
    virtual float getMinimum() const;
    virtual void setMaximum(float maximum);
    virtual float getMaximum() const;
    virtual void setValueConverter(const ZValueConverter& converter);
    virtual void setTextConverter(ZToTextFunction function);
    virtual void setToPlainConverter(ZFromNormalizedFunction function);
    virtual void setToNormalizedConverter(ZToNormalizedFunction function);
    virtual void setResetClickEnabled(bool enabled);
    // Control held and reset clicks enabled.
    virtual bool isResetClick(int modifiers) const;
    virtual void setFineDragEnabled(bool enabled);
    // Shift held and fine drag enabled.
    virtual bool isFineDrag(int modifiers) const;
    virtual void setKeySteps(int32_t lineSteps, int32_t pageSteps);
    virtual int32_t getLineSteps() const;
    virtual int32_t getPageSteps() const;
    // The buffer holds length + 1 bytes; a longer text is cut at length.
    virtual void normalizedToText(float value, char* buffer, int32_t length) const;
    virtual void valueToText(float plain, char* buffer, int32_t length) const;
    // While a text is set, the control's value text reads it instead of the value, which it does
    // not know (a linked device that is away); null shows the value again.
    virtual void setValueUnknownText(const char* text);
    bool isValueUnknown() const { return !valueUnknownText_.empty(); }
    virtual float toPlain(float value) const;
    virtual float toNormalized(float plain) const;
    // Through the storage when bound (it knows lists and switches), else value + step * steps *
    // scale limited to 0..1.
    virtual float stepValue(float value, int32_t steps, float scale) const;

    // Positions of a stepped value: int(1 / getStep() + 0.5); 0 when the step is <= 0.
    int32_t getStepCount() const;
    ZParameterStorageBase* getParameterStorage() const { return storage_; }
    // A control that closes what covers the editor (an about box) at any press: while it shows,
    // Escape, Return, Enter and Space close it too, as they close a dialog (its tag is broadcast
    // with 1).
    void setClosedByKeys(bool on) { closedByKeys_ = on; }
    bool isClosedByKeys() const { return closedByKeys_; }
    bool isBound() const;

protected:
    // Whether the control looks different at `to` than at `from`; a value change that does not
    // leaves the pane clean. Any change does by default.
    virtual bool drawsDifferently(float from, float to) const;
    // The step index of `value` (see getStepIndex).
    int32_t stepIndexOf(float value) const;
    // Broadcasts when `value` differs from the current value; answers whether it did.
    bool broadcastIfChanged(float value);
    // While the pointer is held, a value it gives is sent once: the control takes a value back only
    // when the editor hands it over, which may come after the next move. A press forgets the last.
    void forgetHeldValue();
    void broadcastHeld(float value);
    // As broadcastHeld, and nothing when it is the value sent last since the press: a value the
    // control has not taken back yet, or one the host's older value coming back made look new.
    bool broadcastHeldOnce(float value);
    // As broadcastIfChanged, and nothing when it is the value sent last since the press.
    bool broadcastHeldIfChanged(float value);
    // True when the hit test reports a hit (a grab zone or swallow code counts as inside).
    bool isInside(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);

private:
    bool stepByKey(int keyCode);

    ZParameterStorageBase* storage_ = nullptr;
    float value_ = 0.0f;
    std::optional<float> sentSincePress_;
    float defaultValue_ = 0.0f;
    float step_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 1.0f;
    ZToTextFunction textConverter_ = nullptr;
    std::string valueUnknownText_;
    ZFromNormalizedFunction toPlainConverter_ = nullptr;
    ZToNormalizedFunction toNormalizedConverter_ = nullptr;
    bool resetClickEnabled_ = true;
    bool fineDragEnabled_ = true;
    bool closedByKeys_ = false;
    int32_t lineSteps_ = 1;
    int32_t pageSteps_ = 10;
};

// Values limited to 0..1 the way every control does it (NaN gives 0).
float limitNormalized(float value);
// A drag's value limited as above; one that misses an end only by the rounding of its steps (less
// than a millionth) is that end, so the drag reaches the end, and sends it, once.
float limitDragValue(float value);
