// The strip's knobs: one that shows a touched state for a hold time after its last use (and
// tells the editor with the activity codes 1 and 0), the Drive knob, and the Morph knob, which
// eases its drawing towards the value's frame and has a third colour column for a morph whose
// settings were edited. Times are the editor's event times; GUI thread only.
#pragma once

#include "framework/gui/controls/ZDial.h"

#include <cstdint>

class ZXKM_EditDialImp : public ZAnimDial
{
public:
    ZXKM_EditDialImp(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // Ends the touched state once the hold time passed since the last use, or when disabled.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setColumns(int32_t normal, int32_t highlight);
    // Sends code 1 whether or not the knob was active.
    virtual void activate(uint32_t time);
    virtual int32_t getHoldTime() const;
    virtual void setHoldTime(int32_t milliseconds);
    virtual void setHighlight(bool on, bool redraw);
    virtual void deactivateIfActive(bool notify);
    virtual void deactivate(bool notify);

    bool isActive() const { return active_; }

protected:
    // The source x of the normal strip: the column times the control's width.
    void selectColumn(int32_t column);
    void sendActivity(int32_t code);

private:
    // Stores the time and, when not active, begins the touched state (code 1).
    void touch(uint32_t time);

    bool active_ = false;
    uint32_t lastActivity_ = 0;
    int32_t holdTime_ = 2000;
    int32_t normalColumn_ = 0;
    int32_t highlightColumn_ = 1;
};

class ZXKM_DriveDial : public ZXKM_EditDialImp
{
public:
    using ZXKM_EditDialImp::ZXKM_EditDialImp;
};

class ZXKM_MorphDial : public ZXKM_EditDialImp
{
public:
    ZXKM_MorphDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // The edit knob's idle, then dirty until the drawn frame reached the value's.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // A new value ends the edited look.
    void setValue(float value) override;
    void setHighlight(bool on, bool redraw) override;

    // The edited column comes on top of the two every edit knob has.
    using ZXKM_EditDialImp::setColumns;
    virtual void setColumns(int32_t normal, int32_t highlight, int32_t edited);
    // In control coordinates.
    virtual void setKnobArea(const ZRect& rect);
    virtual void setIndicatorArea(const ZRect& rect);
    virtual void setEdited(bool on);

    bool isEdited() const { return edited_; }
    int lastDrawnFrame() const { return lastFrame_; }
    int targetFrame() const;

private:
    void drawLook(ZCanvas& canvas, bool disabled);

    bool edited_ = false;
    bool highlighted_ = false;
    int lastFrame_ = 0;
    ZRect knobArea_;
    ZRect indicatorArea_;
    ZPoint lastMouse_;
    bool dragging_ = false;
    bool firstDraw_ = true;
    int32_t editedColumn_ = 2;
};

// Angle flags 4; the normal strip at (0, 0), the disabled one at (disabled column x width, 0);
// the background is the background bitmap at the knob's own place.
ZXKM_DriveDial* createDriveDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                int32_t normalColumn, int32_t highlightColumn, int32_t disabledColumn);
// Both strips at (0, 0); the knob area is also the hit rectangle.
ZXKM_MorphDial* createMorphDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                int32_t normalColumn, int32_t highlightColumn, int32_t editedColumn,
                                const ZRect& knobArea, const ZRect& indicatorArea);
