#include "framework/gui/panes/ZView.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZCanvasStateSt.h"

#include <algorithm>

ZView::ZView(ZGuiEditor* owner) : ZPane(owner) {}

ZView::~ZView()
{
    removeAllChildren();
}

void ZView::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    if (!isVisible()) {
        return;
    }
    if (isDirty() || intersectsUpdate(canvas, time, update)) {
        redraw(canvas, time);
    } else {
        drawChildren(canvas, time, update);
    }
}

void ZView::redraw(ZCanvas& canvas, uint32_t time)
{
    if (isVisible()) {
        ZPane::redraw(canvas, time);
        redrawChildren(canvas, time);
    }
    setDirty(false);
}

ZPane* ZView::hitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!ZPane::hitTest(event, point, buttons, modifiers, time)) {
        return nullptr;
    }
    for (int i = children_.count() - 1; i >= 0; --i) {
        if (ZPane* hit = children_.get(i)->hitTest(event, point, buttons, modifiers, time)) {
            return hit;
        }
    }
    return nullptr;
}

bool ZView::addChild(ZPane* pane)
{
    if (!children_.add(pane)) {
        return false;
    }
    // A pane lives in one view: the old one would keep a pointer that outlives the pane.
    if (ZView* previous = pane->getParent(); previous && previous != this) {
        previous->removeChild(pane);
    }
    pane->setParent(this);
    return true;
}

bool ZView::removeChild(ZPane* pane)
{
    if (!children_.remove(pane, false)) {
        return false;
    }
    pane->setParent(nullptr);
    return true;
}

void ZView::removeAllChildren()
{
    while (children_.count() > 0) {
        removeChild(children_.get(children_.count() - 1));
    }
}

bool ZView::containsChild(ZPane* pane) const
{
    return children_.contains(pane);
}

int ZView::getChildCount() const
{
    return children_.count();
}

void ZView::fitChildren()
{
    ZRect own;
    getRect(own);
    int width = own.width();
    int height = own.height();
    for (int i = 0; i < children_.count(); ++i) {
        ZRect child;
        children_.get(i)->getRect(child);
        width = std::max(width, static_cast<int>(child.right));
        height = std::max(height, static_cast<int>(child.bottom));
    }
    setRect(ZRect{own.left, own.top, own.left + width, own.top + height});
}

void ZView::drawChild(ZPane* child, ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    ZCanvasStateSt state(canvas);
    ZPoint origin, position;
    canvas.getOrigin(origin);
    getPosition(position);
    canvas.setOrigin(ZPoint{origin.x + position.x, origin.y + position.y});
    child->draw(canvas, time, update);
}

void ZView::drawChildren(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    for (int i = 0; i < children_.count(); ++i) {
        drawChild(children_.get(i), canvas, time, update);
    }
}

void ZView::redrawChild(ZPane* child, ZCanvas& canvas, uint32_t time)
{
    ZCanvasStateSt state(canvas);
    ZPoint origin, position;
    canvas.getOrigin(origin);
    getPosition(position);
    canvas.setOrigin(ZPoint{origin.x + position.x, origin.y + position.y});
    child->redraw(canvas, time);
}

void ZView::redrawChildren(ZCanvas& canvas, uint32_t time)
{
    for (int i = 0; i < children_.count(); ++i) {
        redrawChild(children_.get(i), canvas, time);
    }
}
