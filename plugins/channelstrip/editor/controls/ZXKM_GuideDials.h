// The small panel knobs and their magnified guide overlays. Touching a small knob opens its guide,
// which grows out of it in 200 ms, takes the input while open and shrinks back when released (or,
// when a wheel step or a value key opened it, 2000 ms after the last one). The guide's state
// machine runs on the editor's idle times and input hooks only. GUI thread only.
#pragma once

#include "framework/gui/controls/ZDial.h"

#include <cstdint>

class ZBitmap;
class ZXKM_FontTextEdit;
class ZXKM_GuideUpperDial;

class ZXKM_GuideLowerDial : public ZAnimDial
{
public:
    ZXKM_GuideLowerDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    // While the guide is not closed the pointer is the guide's: frame 0 here.
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // With a guide every hook is the guide's; without one the knob sends codes 1 and 0 itself.
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    virtual void setColumns(int32_t normal, int32_t highlight);
    // Not owned; null unlinks.
    virtual void setGuide(ZXKM_GuideUpperDial* guide);
    virtual void setHighlight(bool on, bool redraw);

    ZXKM_GuideUpperDial* getGuide() const { return guide_; }

private:
    void sendActivity(int32_t code);

    int32_t normalColumn_ = 0;
    int32_t highlightColumn_ = 1;
    ZXKM_GuideUpperDial* guide_ = nullptr;
};

class ZXKM_GuideUpperDial : public ZAnimDial
{
public:
    enum State : int32_t
    {
        kClosed = 0,
        kOpening = 1,
        kClosing = 2,
        kOpen = 3,
    };
    enum OpenedBy : int32_t
    {
        kByMouse = 1,
        kByWheel = 2,
        kByKey = 3,
    };
    static constexpr uint32_t kTravelTime = 200;

    ZXKM_GuideUpperDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    void onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // Without a button down an open guide is hit only inside the circle of its rectangle.
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual bool isClosed() const;
    // Also takes the small knob's background bitmap.
    virtual void setLowerDial(ZXKM_GuideLowerDial* lower);
    virtual void setValueFields(ZXKM_FontTextEdit* panelField, ZPane* floatingField);
    virtual int32_t getHoldTime() const;
    virtual void setHoldTime(int32_t milliseconds);
    // Editor coordinates: the small knob's top-left, its size and the magnified size.
    virtual void setGeometry(const ZPoint& position, const ZPoint& smallSize, const ZPoint& bigSize);
    virtual void open(int32_t openedBy);
    virtual void close(bool notify);
    virtual void closeIfOpen();
    virtual void animate(uint32_t time);
    // Within the circle of the rectangle's width about its centre.
    virtual bool hitInCircle(const ZRect& rect, const ZPoint& point) const;

    int32_t getState() const { return state_; }
    int32_t getOpenedBy() const { return openedBy_; }
    const ZRect& getSmallRect() const { return small_; }
    const ZRect& getBigRect() const { return big_; }
    const ZRect& getInnerRect() const { return inner_; }
    ZPoint getMargins() const { return margins_; }

private:
    void sendActivity(int32_t code);
    // The closed guide: hidden, disabled and deaf, the panel field's text back.
    void finishClosing();

    ZPoint margins_;
    ZPoint pressPoint_;
    bool pressedWhileClosed_ = false;
    ZRect small_;
    ZRect big_;
    ZRect inner_;
    int32_t state_ = kClosed;
    int32_t openedBy_ = 0;
    uint32_t lastActivity_ = 0;
    uint32_t animationStart_ = 0;
    int32_t holdTime_ = 2000;
    ZXKM_GuideLowerDial* lower_ = nullptr;
    ZXKM_FontTextEdit* panelField_ = nullptr;
    ZPane* floatingField_ = nullptr;
    ZBitmap* lowerBackground_ = nullptr;
};

// Angle flags 4; the normal strip at (0, 0), the disabled one at (disabled column x width, 0);
// the background of both looks is the background bitmap at the knob's own place.
ZXKM_GuideLowerDial* createGuideLowerDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                          ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                          int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                          int32_t normalColumn, int32_t highlightColumn, int32_t disabledColumn);
// Created closed: hidden, disabled, without mouse input, over the small knob.
ZXKM_GuideUpperDial* createGuideUpperDial(ZGuiEditor* owner, const ZPoint& position, const ZPoint& smallSize,
                                          const ZPoint& bigSize, int32_t tag, ZBitmap* knob, int frameCount,
                                          int frameHeight, int32_t angleFlags, int32_t startAngle, int32_t endAngle,
                                          int32_t centreX, int32_t centreY);
