// Click buttons (momentary: press, release and repeat broadcasts) and on/off buttons (switch at
// the press or at the release, by mode). Repeats come from the editor's idle moves while the
// button holds the capture, so a repeat lands on the first idle tick after the interval.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"

class ZButton : public ZControl
{
public:
    using ZControl::ZControl;
};

class ZClickButton : public ZButton
{
public:
    // Mode bits: 1 press inside broadcasts 1.0; 2 release inside broadcasts 0.0; 4 held inside
    // broadcasts 1.0 again every repeat interval.
    static constexpr int32_t kPress = 1;
    static constexpr int32_t kRelease = 2;
    static constexpr int32_t kRepeat = 4;

    ZClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setMode(int32_t mode);
    virtual int32_t getMode() const;
    virtual void setRepeatInterval(int32_t milliseconds);
    virtual int32_t getRepeatInterval() const;

private:
    int32_t mode_ = kPress;
    uint32_t lastRepeatTime_ = 0;
    int32_t repeatInterval_ = 200;
};

class ZBitmapClickButton : public ZClickButton, public ZDrawBack
{
public:
    ZBitmapClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZAnimClickButton : public ZClickButton, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // Frame maps by a strip's frame count: 0 -> (0, 1), 1 -> (0, 0), 2 -> (0, 1); others ignored.
    virtual void setNormalFrameCount(int count);
    virtual void setNormalFrames(int released, int pressed);
    virtual void setDisabledFrameCount(int count);
    virtual void setDisabledFrames(int released, int pressed);

    bool isPressed() const { return pressed_ == 1; }
    // The frame onDraw shows.
    int currentFrame(bool disabled) const
    {
        return (disabled ? disabledFrames_ : normalFrames_)[frameIndex()];
    }

private:
    void trackPressed(bool inside);
    int frameIndex() const { return pressed_ == 1 ? 1 : 0; }

    int32_t normalFrames_[2] = {0, 1};
    int32_t disabledFrames_[2] = {0, 1};
    int32_t pressed_ = 0;
};

class ZOnOffButton : public ZButton
{
public:
    // Mode bits: 1 off to on while pressed; 2 on to off while pressed; 4 off to on at the
    // release; 8 on to off at the release.
    static constexpr int32_t kOnAtPress = 1;
    static constexpr int32_t kOffAtPress = 2;
    static constexpr int32_t kOnAtRelease = 4;
    static constexpr int32_t kOffAtRelease = 8;

    ZOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setMode(int32_t mode);
    virtual int32_t getMode() const;
    // The toggled state when the point is inside, else the state at the press.
    virtual bool getTargetState(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                uint32_t time);

protected:
    bool stateAtPress() const { return stateAtPress_; }

private:
    int32_t mode_ = kOnAtPress | kOffAtRelease;
    bool stateAtPress_ = false;
    bool toggledState_ = false;
};

class ZAnimOnOffButton : public ZOnOffButton, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // Display indexes: 0 off, 1 pressed ending on, 2 on, 3 pressed ending off. Frame maps by
    // count: 0 and 4 -> 0 1 2 3, 1 -> 0 0 0 0, 2 -> 0 1 1 0, 3 -> 0 1 2 1; others ignored.
    virtual void setNormalFrameCount(int count);
    virtual void setNormalFrames(int off, int pressedOn, int on, int pressedOff);
    virtual void setDisabledFrameCount(int count);
    virtual void setDisabledFrames(int off, int pressedOn, int on, int pressedOff);
    // Ignored during a press.
    virtual void setDisplayIndex(int32_t index);
    virtual int32_t getDisplayIndex() const;

    // The frame onDraw shows.
    int currentFrame(bool disabled) const;

private:
    int shownIndex() const;

    int32_t normalFrames_[4] = {0, 1, 2, 3};
    int32_t disabledFrames_[4] = {0, 1, 2, 3};
    int32_t displayIndex_ = -1;
    int32_t insideIndex_ = -1;
    int32_t outsideIndex_ = -1;
};
