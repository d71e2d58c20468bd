// The mouse and keyboard state of the editor's window for one host call, with the offset of the
// pane that is handling it: points go in and out of that pane's space through the offset.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

class ZEventImp;

class ZEvent
{
public:
    // The platform object is not owned.
    explicit ZEvent(ZEventImp* imp);
    virtual ~ZEvent() = default;
    ZEvent(const ZEvent&) = delete;
    ZEvent& operator=(const ZEvent&) = delete;

    virtual ZEventImp* getImp() const;
    virtual void setOffset(const ZPoint& offset);
    virtual void getOffset(ZPoint& out) const;
    // Window point -> point relative to the offset, and back.
    virtual void toLocal(ZPoint& point) const;
    virtual void toGlobal(ZPoint& point) const;
    virtual void rectToLocal(ZRect& rect) const;
    virtual void rectToGlobal(ZRect& rect) const;
    virtual void getMousePosition(ZPoint& out);
    virtual int getButtons();
    virtual int getModifiers();
    virtual uint32_t getTime();
    // 0 returns to the platform's value.
    virtual void setDoubleClickTime(uint32_t milliseconds);
    virtual uint32_t getDoubleClickTime();
    // The platform's area around a press within which the next press makes a double-click.
    virtual ZPoint getDoubleClickArea();
    virtual void setArrowCursor();
    // 0 the arrow, otherwise the platform's cursor of that kind.
    virtual void setCursor(int kind);
    virtual void showCursor();
    virtual void hideCursor();
    // A local point.
    virtual void setMousePosition(const ZPoint& point);
    virtual void getCurrentMousePosition(ZPoint& out);
    virtual void setMouseInside(bool inside);
    virtual bool isMouseInside();

private:
    ZEventImp* imp_;
    ZPoint offset_;
    uint32_t doubleClickTime_ = 0;
};

// Puts an event's offset back when a dispatch ends.
class ZEventStateSt
{
public:
    explicit ZEventStateSt(ZEvent& event);
    ~ZEventStateSt();
    ZEventStateSt(const ZEventStateSt&) = delete;
    ZEventStateSt& operator=(const ZEventStateSt&) = delete;

private:
    ZEvent& event_;
    ZPoint offset_;
};
