#include "framework/gui/panes/ZOffscreenView.h"

#include "framework/gui/canvas/ZCanvasStateSt.h"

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
    // Only the normal layer's dirty panes are drawn again, unless everything must be.
    if (whole || isDirty()) {
        normal_->redraw(*normalCanvas_, time);
    } else {
        normal_->draw(*normalCanvas_, time, update);
    }
    {
        ZCanvasStateSt state(*compositeCanvas_);
        compositeCanvas_->setClipRect(rect_);
        compositeCanvas_->drawCanvas(*normalCanvas_, rect_, point_);
    }
    if (hover_->isVisible()) {
        hover_->redraw(*compositeCanvas_, time);
    }
    {
        ZCanvasStateSt state(canvas);
        canvas.setClipRect(rect_);
        canvas.drawCanvas(*compositeCanvas_, rect_, point_);
    }
    setDirty(false);
}

void ZHoverView::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    render(canvas, time, update, false);
}

void ZHoverView::redraw(ZCanvas& canvas, uint32_t time)
{
    render(canvas, time, ZRect{}, true);
}
