// Faders and switches along one axis. Orientation flags: 1 horizontal, 2 vertical, 4 normal,
// 8 reversed; narrower than high gives 10 (value 1 at the top), otherwise 5. Slider modes: 0
// relative drag with the pointer hidden and pinned, 1 jump to the pointer, 2 drag the knob
// only, 3 page steps toward the pointer (first after 500 ms, then every 30 ms, 120 fine).
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"
#include "framework/gui/draw/ZDrawKnob.h"

#include <vector>

class ZSlider : public ZControl
{
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;
    static constexpr int32_t kNormal = 4;
    static constexpr int32_t kReversed = 8;
    static constexpr uint32_t kFirstPageDelay = 500;
    static constexpr int32_t kPageInterval = 30;
    static constexpr float kFineFactor = 0.25f;

    ZSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // 0 outside, 1 on the knob, 2 elsewhere in the control.
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setMode(int32_t mode);
    virtual int32_t getMode() const;
    virtual void setOrientation(int32_t flags);
    virtual int32_t getOrientation() const;
    // Only the size along the axis matters.
    virtual void setKnobRect(const ZRect& knob);
    // Where the knob is now, in the coordinates of the control's rectangle.
    virtual ZRect getKnobRect() const;
    virtual int32_t getTrackLength() const;
    virtual int32_t getKnobLength() const;
    virtual int32_t getTravel() const;
    virtual float computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time);
    // The knob's centre follows the pointer.
    virtual float positionToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);
    virtual float relativeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                    uint32_t time);
    virtual float pinnedDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);
    virtual float pageStepValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                uint32_t time);

protected:
    bool isVerticalAxis() const { return (orientation_ & kHorizontal) == 0; }
    bool isReversed() const { return (orientation_ & kReversed) != 0; }
    int32_t axis(const ZPoint& p) const { return isVerticalAxis() ? p.y : p.x; }
    int32_t startEdge() const;
    // A press whose value was already chosen (a click zone) takes no jump.
    bool skipJump_ = false;

private:
    int32_t mode_ = 1;
    int32_t orientation_;
    ZRect knob_;
    bool fine_ = false;
    float startValue_ = 0.0f;
    ZPoint lastPoint_;
    int32_t pixelTravel_ = 0;
    float pressValue_ = 0.0f;
    int32_t travelOffset_ = 0;
    int32_t pageState_ = 0;
    uint32_t nextPageTime_ = 0;
    bool pointerShown_ = true;
    ZPoint pressPoint_;
};

class ZKnobSlider : public ZSlider, public ZDrawKnob, public ZDrawBack
{
public:
    ZKnobSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZAnimSlider : public ZSlider, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // int(value * frame count): value 1 gives the count, which the strip clamps to its last frame.
    int currentFrame(bool disabled) const;
};

// A stepped slider over the whole track that always jumps and snaps, with click zones.
class ZSlideSwitch : public ZSlider
{
public:
    ZSlideSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // 3 on a click zone, else as a slider.
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // Always mode 1.
    void setMode(int32_t mode) override;
    int32_t getTravel() const override;
    float computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                           uint32_t time) override;
    float positionToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                          uint32_t time) override;

    virtual void addClickZone(const ZRect& zone, int32_t index);
    virtual void addClickZones(const ZRect* zones, int32_t count);
    virtual void clearClickZones();
    virtual int32_t findClickZone(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);

    float positionValue(int32_t index) const;
    int32_t positionIndex(float value) const;

private:
    struct ClickZone
    {
        int32_t index;
        ZRect zone;
    };
    std::vector<ClickZone> zones_;
};

class ZAnimSlideSwitch : public ZSlideSwitch, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimSlideSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

// Two positions in three bands: pressing or dragging into an outer band selects its position, a
// release in the middle band toggles.
class ZToggleSwitch : public ZControl
{
public:
    ZToggleSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // The mode word is the orientation.
    virtual void setMode(int32_t orientation);
    virtual int32_t getMode() const;
    // Pixels from the start edge.
    virtual void setThresholds(int32_t first, int32_t second);
    virtual int32_t positionState(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);

    float positionValue(int32_t position) const;

protected:
    bool inMiddleBand(const ZPoint& point) const;

private:
    bool isVerticalAxis() const { return (orientation_ & ZSlider::kHorizontal) == 0; }
    bool isReversed() const { return (orientation_ & ZSlider::kReversed) != 0; }
    int32_t axis(const ZPoint& p) const { return isVerticalAxis() ? p.y : p.x; }
    int32_t startEdge() const;

    int32_t orientation_;
    int32_t first_;
    int32_t second_;
    ZPoint lastPoint_;
};

class ZAnimToggleSwitch : public ZToggleSwitch, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimToggleSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // Layout 0: (0, -1, 1), two frames without a middle one; 1: (0, 1, 2). Others are rejected.
    virtual bool setNormalFrameLayout(int layout);
    virtual void setNormalFrames(int first, int middle, int last);
    virtual bool setDisabledFrameLayout(int layout);
    virtual void setDisabledFrames(int first, int middle, int last);

    int currentFrame(bool disabled) const;

private:
    int32_t normalFrames_[3] = {0, 1, 2};
    int32_t disabledFrames_[3] = {0, 1, 2};
    int32_t displayIndex_ = -1;
};
