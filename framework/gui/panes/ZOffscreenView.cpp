#include "framework/gui/panes/ZOffscreenView.h"

#include "framework/gui/canvas/ZCanvasStateSt.h"

namespace {

// Adds the editor-space rectangles of the dirty panes under `view` (a dirty view counts whole).
void addDirtyArea(const ZView& view, ZRect& area, bool& any)
{
    for (int i = 0; i < view.getChildCount(); ++i) {
        const ZPane* child = view.getChild(i);
        if (!child || !child->isVisible()) {
            continue;
        }
        if (child->isDirty()) {
            ZRect r;
            child->getEditorDrawRect(r);
            area = any ? area.united(r) : r;
            any = true;
        } else if (const auto* sub = dynamic_cast<const ZView*>(child)) {
            addDirtyArea(*sub, area, any);
        }
    }
}

} // namespace

// --- ZOffscreenView ---

ZOffscreenView::ZOffscreenView(ZGuiEditor* owner) : ZView(owner) {}

void ZOffscreenView::ensureOffscreen(ZCanvas& canvas, const ZRect& rect)
{
    if (!(rect == rect_)) {
        releaseOffscreen();
    }
    if (!offscreen_) {
        rect_ = rect;
        point_ = ZPoint{rect.left, rect.top};
        offscreen_ = std::make_unique<ZOffscreenCanvas>(canvas, rect);
        setDirty(true);
    }
}

void ZOffscreenView::releaseOffscreen()
{
    offscreen_.reset();
    rect_ = ZRect{};
    point_ = ZPoint{};
}

void ZOffscreenView::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    ZRect r;
    getRect(r);
    ensureOffscreen(canvas, r);
    if (isVisible() && &canvas != offscreen_.get()) {
        ZView::draw(*offscreen_, time, update);
        canvas.drawCanvas(*offscreen_, rect_, point_);
    } else {
        ZView::draw(canvas, time, update);
    }
}

void ZOffscreenView::redraw(ZCanvas& canvas, uint32_t time)
{
    ZRect r;
    getRect(r);
    ensureOffscreen(canvas, r);
    if (isVisible() && &canvas != offscreen_.get()) {
        ZView::redraw(*offscreen_, time);
        canvas.drawCanvas(*offscreen_, rect_, point_);
    } else {
        ZView::redraw(canvas, time);
    }
}

// --- ZHoverView ---

ZHoverView::ZHoverView(ZGuiEditor* owner, const ZRect& rect)
    : ZView(owner), normal_(std::make_unique<ZView>(owner)), hover_(std::make_unique<ZView>(owner))
{
    setRect(rect);
    normal_->setRect(rect);
    hover_->setRect(rect);
    addChild(normal_.get());
    addChild(hover_.get());
}

ZHoverView::~ZHoverView()
{
    // The sub-layers leave before they go.
    removeAllChildren();
}

ZView* ZHoverView::getNormalLayer() const
{
    return normal_.get();
}

ZView* ZHoverView::getHoverLayer() const
{
    return hover_.get();
}

void ZHoverView::ensureOffscreens(ZCanvas& canvas, const ZRect& rect)
{
    if (!(rect == rect_)) {
        releaseOffscreens();
    }
    rect_ = rect;
    point_ = ZPoint{rect.left, rect.top};
    if (!normalCanvas_) {
        normalCanvas_ = std::make_unique<ZOffscreenCanvas>(canvas, rect);
        setDirty(true);
    }
    if (!compositeCanvas_) {
        compositeCanvas_ = std::make_unique<ZOffscreenCanvas>(canvas, rect);
        setDirty(true);
    }
}

void ZHoverView::releaseOffscreens()
{
    normalCanvas_.reset();
    compositeCanvas_.reset();
}

void ZHoverView::render(ZCanvas& canvas, uint32_t time, const ZRect& update, bool whole)
{
    ZRect r;
    getRect(r);
    ensureOffscreens(canvas, r);
    if (!isVisible() || &canvas == normalCanvas_.get() || &canvas == compositeCanvas_.get()) {
        if (whole) {
            ZView::redraw(canvas, time);
        } else {
            ZView::draw(canvas, time, update);
        }
        return;
    }
    // Only the normal layer's dirty panes are drawn again, unless everything must be. While the
    // hover layer stays as it was, only their area is composed and shown again (meters run at the
    // device's pace: composing the whole view each time would cost far more than drawing them).
    const ZRect changed = whole || isDirty() ? rect_ : changedArea(update);
    if (whole || isDirty()) {
        normal_->redraw(*normalCanvas_, time);
    } else {
        normal_->draw(*normalCanvas_, time, update);
    }
    const ZPoint from{changed.left, changed.top};
    {
        ZCanvasStateSt state(*compositeCanvas_);
        compositeCanvas_->setClipRect(changed);
        compositeCanvas_->drawCanvas(*normalCanvas_, changed, from);
        if (hover_->isVisible()) {
            hover_->redraw(*compositeCanvas_, time);
        }
    }
    hoverShown_ = hover_->isVisible();
    {
        ZCanvasStateSt state(canvas);
        canvas.setClipRect(changed);
        canvas.drawCanvas(*compositeCanvas_, changed, from);
    }
    setDirty(false);
}

ZRect ZHoverView::changedArea(const ZRect& update) const
{
    // Any change in the hover layer composes everything: a hint that moved leaves its old place too.
    bool hoverChanged = hover_->isDirty() || hover_->isVisible() != hoverShown_;
    ZRect hoverDirty;
    addDirtyArea(*hover_, hoverDirty, hoverChanged);
    if (hoverChanged || !update.isEmpty()) {
        return rect_;
    }
    ZRect area;
    bool any = false;
    addDirtyArea(*normal_, area, any);
    if (!any) {
        return rect_; // a paint asked from outside (an uncovered window, a capture)
    }
    // From editor space into the canvas space this view is drawn in.
    ZPoint origin;
    getOrigin(origin);
    const ZRect local{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
    return local.intersected(rect_);
}

void ZHoverView::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    render(canvas, time, update, false);
}

void ZHoverView::redraw(ZCanvas& canvas, uint32_t time)
{
    render(canvas, time, ZRect{}, true);
}
