#include "framework/gui/panes/ZEvent.h"

#include "framework/gui/panes/ZEventImp.h"

ZEvent::ZEvent(ZEventImp* imp) : imp_(imp) {}

ZEventImp* ZEvent::getImp() const
{
    return imp_;
}

void ZEvent::setOffset(const ZPoint& offset)
{
    offset_ = offset;
}

void ZEvent::getOffset(ZPoint& out) const
{
    out = offset_;
}

void ZEvent::toLocal(ZPoint& point) const
{
    point.x -= offset_.x;
    point.y -= offset_.y;
}

void ZEvent::toGlobal(ZPoint& point) const
{
    point.x += offset_.x;
    point.y += offset_.y;
}

void ZEvent::rectToLocal(ZRect& rect) const
{
    rect.left -= offset_.x;
    rect.right -= offset_.x;
    rect.top -= offset_.y;
    rect.bottom -= offset_.y;
}

void ZEvent::rectToGlobal(ZRect& rect) const
{
    rect.left += offset_.x;
    rect.right += offset_.x;
    rect.top += offset_.y;
    rect.bottom += offset_.y;
}

void ZEvent::getMousePosition(ZPoint& out)
{
    imp_->getMousePosition(out);
    toLocal(out);
}

int ZEvent::getButtons()
{
    return imp_->getButtons();
}

int ZEvent::getModifiers()
{
    return imp_->getModifiers();
}

uint32_t ZEvent::getTime()
{
    return imp_->getTime();
}

void ZEvent::setDoubleClickTime(uint32_t milliseconds)
{
    doubleClickTime_ = milliseconds;
}

uint32_t ZEvent::getDoubleClickTime()
{
    return doubleClickTime_ != 0 ? doubleClickTime_ : imp_->getDoubleClickTime();
}

ZPoint ZEvent::getDoubleClickArea()
{
    return imp_->getDoubleClickArea();
}

void ZEvent::setArrowCursor()
{
    imp_->setArrowCursor();
}

void ZEvent::setCursor(int kind)
{
    if (kind == 0) {
        imp_->setArrowCursor();
    } else {
        imp_->setCursor(kind);
    }
}

void ZEvent::showCursor()
{
    imp_->showCursor();
}

void ZEvent::hideCursor()
{
    imp_->hideCursor();
}

void ZEvent::setMousePosition(const ZPoint& point)
{
    ZPoint global = point;
    toGlobal(global);
    imp_->setMousePosition(global);
}

void ZEvent::getCurrentMousePosition(ZPoint& out)
{
    imp_->getCurrentMousePosition(out);
    toLocal(out);
}

void ZEvent::setMouseInside(bool inside)
{
    imp_->setMouseInside(inside);
}

bool ZEvent::isMouseInside()
{
    return imp_->isMouseInside();
}

ZEventStateSt::ZEventStateSt(ZEvent& event) : event_(event)
{
    event_.getOffset(offset_);
}

ZEventStateSt::~ZEventStateSt()
{
    event_.setOffset(offset_);
}
