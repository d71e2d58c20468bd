// Knobs. Angles are whole degrees clockwise on the screen from straight down (0 below the
// centre, 90 left, 180 above, 270 right). A dial follows the host's knob mode: 0 jumps to the
// pressed angle and then follows the turning pointer, 1 only follows the turning pointer, 2
// follows straight pointer movement. Shift drags finely (a quarter). A double-click never turns a
// knob: in mode 0 the jump of a press that does not move reaches the host only once the
// double-click time has passed, and the second press of a double-click drops it, so nothing of
// the pair reaches the host. The knob shows the jump at the press all the same (a person sees
// the click take at once) and turns back if a second press makes it a double-click.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"

#include <optional>
#include <vector>

int32_t wrap360(int32_t degrees);
int32_t wrap180(int32_t degrees);

// Turns a point into an angle relative to a knob's range. Relative angles start at the
// reference, the angle opposite the middle of the range.
class ZVectorToDegree
{
public:
    static constexpr int32_t kNormal = 4;
    static constexpr int32_t kReversed = 8;

    virtual ~ZVectorToDegree() = default;
    virtual void setFlags(int32_t flags);
    virtual int32_t getFlags() const;
    virtual void setCenter(const ZPoint& center);
    virtual ZPoint getCenter() const;
    virtual void setRange(int32_t start, int32_t end);
    virtual int32_t getStartDegree() const;
    virtual int32_t getEndDegree() const;
    virtual int32_t getReferenceDegree() const;
    virtual int32_t pointToDegree(const ZPoint& point) const;
    virtual int32_t toRelativeDegree(int32_t degrees) const;
    virtual int32_t fromRelativeDegree(int32_t relative) const;
    virtual int32_t getRelativeStart() const;
    virtual int32_t getRelativeEnd() const;
    virtual int32_t pointToRelativeDegree(const ZPoint& point) const;

private:
    int32_t start_ = 45;
    int32_t end_ = 315;
    int32_t flags_ = kNormal;
    ZPoint center_;
};

class ZDial : public ZControl
{
public:
    static constexpr int kHitGrab = 2;
    static constexpr int kHitSwallow = 3;
    static constexpr int kHitClickZone = 4;

    ZDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // Sends the waiting jump of a press once the double-click time has passed, or once the editor
    // has counted a press elsewhere.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // Host knob modes other than 0..2 become 0.
    virtual void setMode(int32_t mode);
    virtual int32_t getMode() const;
    virtual void setDirection(int32_t flags);
    virtual int32_t getDirection() const;
    virtual void setAngleRange(int32_t start, int32_t end);
    virtual int32_t getStartAngle() const;
    virtual int32_t getEndAngle() const;
    // Relative to the control's top-left corner.
    virtual void setCenter(int32_t x, int32_t y);
    virtual void setCenterPoint(const ZPoint& center);
    virtual ZPoint getCenter() const;
    virtual void setGrabZoneEnabled(bool enabled);
    virtual bool isGrabZoneEnabled() const;
    // Half width in degrees, stored limited to 0..90.
    virtual void setGrabWidth(int32_t degrees);
    virtual int32_t getGrabWidth() const;
    virtual void setDragSensitivity(float sensitivity);
    virtual float getDragSensitivity() const;
    virtual float computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time);
    virtual float angleToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual float angleDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                 uint32_t time);
    virtual float linearDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);
    virtual void setupVector(int32_t mode, bool grab, ZVectorToDegree& vector);

    static constexpr float kFineFactor = 0.25f;

protected:
    // Angle travel for a press outside the range: a press in the dead zone must come back into
    // the range before the value moves.
    int32_t overshoot(const ZPoint& point) const;
    // The steps a linear drag makes for the pixels moved since it started (right plus up): one
    // per pixel here; a knob that needs several pixels per step divides.
    virtual int32_t linearDragSteps(int32_t pixels) const;
    const ZVectorToDegree& vector() const { return vector_; }
    // What the knob shows: the jump of a press that is still waiting, else its value.
    float shownValue() const;
    // The second press of a double-click: a double-click opens a field or does nothing, it never
    // turns the knob, so the first press's waiting jump is dropped unsent.
    void dropWaitingJump();
    // Sends the jump of the last press now, if it still waits: for a press that is part of a
    // drag already.
    void sendWaitingJump();

private:
    // The jump of a press that has not moved yet: the value, when the press was, how long a
    // second press may take to make it a double-click, and the press's number in the editor's
    // count (a later press elsewhere means no pair).
    struct WaitingJump
    {
        float value;
        uint32_t time;
        uint32_t doubleClickTime;
        uint32_t press;
    };

    int32_t mode_ = 2;
    ZVectorToDegree vector_;
    int32_t direction_ = ZVectorToDegree::kNormal;
    int32_t startAngle_ = 30;
    int32_t endAngle_ = 330;
    ZPoint center_;
    bool fine_ = false;
    float startValue_ = 0.0f;
    ZPoint lastPoint_;
    bool grab_ = false;
    bool grabZoneEnabled_ = false;
    int32_t grabWidth_ = 30;
    int32_t lastAngle_ = 0;
    int32_t angleTravel_ = 0;
    // Pressed at the centre, which has no angle: the first move away from it takes the angle.
    bool angleFromFirstMove_ = false;
    int32_t pixelTravel_ = 0;
    float dragSensitivity_ = 1.0f;
    ZPoint pressPoint_;
    std::optional<WaitingJump> waitingJump_;
    bool held_ = false;
};

class ZAnimDial : public ZDial, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // Rounded to the nearest frame of the strip.
    int currentFrame(bool disabled) const;
};

// A stepped knob: snaps to its positions, with optional click zones that pick a position.
class ZRotarySwitch : public ZDial
{
public:
    ZRotarySwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    float computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                           uint32_t time) override;
    float angleToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                       uint32_t time) override;
    void setupVector(int32_t mode, bool grab, ZVectorToDegree& vector) override;

    // Zones relative to the control's corner; index -1 becomes the number of zones so far.
    virtual void addClickZone(const ZRect& zone, int32_t index);
    virtual void addClickZones(const ZRect* zones, int32_t count);
    virtual void clearClickZones();
    // The position of the first zone holding the point, or -1.
    virtual int32_t findClickZone(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time);

    // The value of a position index (index / (positions - 1), limited to 0..1).
    float positionValue(int32_t index) const;
    int32_t positionIndex(float value) const;

private:
    int32_t highestIndex() const;

    struct ClickZone
    {
        int32_t index;
        ZRect zone;
    };
    std::vector<ClickZone> zones_;
};

class ZAnimRotarySwitch : public ZRotarySwitch, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimRotarySwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};
