#include "framework/gui/panes/ZOffscreenView.h"

#include "framework/gui/canvas/ZCanvasStateSt.h"

#include <cstdint>

namespace {

// Adds the editor-space rectangles of the dirty panes under `view` (a dirty view counts whole)
// and takes in every visible pane under it.
void survey(const ZView& view, ZRect& area, bool& any, ZHoverView::Shown& shown)
{
    for (int i = 0; i < view.getChildCount(); ++i) {
        const ZPane* child = view.getChild(i);
        if (!child || !child->isVisible()) {
            continue;
        }
        ++shown.count;
        shown.mix += reinterpret_cast<uintptr_t>(child) * 0x9E3779B97F4A7C15ull;
        const auto* sub = dynamic_cast<const ZView*>(child);
        if (child->isDirty()) {
            ZRect r;
            child->getEditorDrawRect(r);
            area = any ? area.united(r) : r;
            any = true;
        }
        if (sub) {
            survey(*sub, area, any, shown);
        }
    }
}

// Draws again, in their order, the visible panes under `view` that meet `area` (editor space), on
// the canvas the view itself would be drawn on, cut to that area: inside it everything is drawn
// afresh, outside nothing is drawn over itself (soft edges would darken). Views draw nothing of
// their own.
void redrawMeeting(ZView& view, ZCanvas& canvas, uint32_t time, const ZRect& area)
{
    for (int i = 0; i < view.getChildCount(); ++i) {
        ZPane* child = view.getChild(i);
        if (!child || !child->isVisible()) {
            continue;
        }
        ZRect r;
        child->getEditorDrawRect(r);
        if (r.intersected(area).isEmpty()) {
            continue;
        }
        if (auto* sub = dynamic_cast<ZView*>(child)) {
            ZCanvasStateSt state(canvas);
            ZPoint origin, position;
            canvas.getOrigin(origin);
            view.getPosition(position);
            canvas.setOrigin(ZPoint{origin.x + position.x, origin.y + position.y});
            redrawMeeting(*sub, canvas, time, area);
            sub->setDirty(false);
        } else {
            view.redrawChild(child, canvas, time);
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
    // What the layers show now against what was composed last: a pane hidden since then (a
    // closed browser, a hint that went) leaves no dirty flag behind, only a gap in what is shown.
    ZRect normalDirty;
    bool anyNormalDirty = false;
    Shown normalNow;
    survey(*normal_, normalDirty, anyNormalDirty, normalNow);
    ZRect hoverDirty;
    bool hoverChanged = hover_->isDirty();
    Shown hoverNow;
    survey(*hover_, hoverDirty, hoverChanged, hoverNow);
    hoverChanged = hoverChanged || !(hoverNow == hoverShown_);

    // Only the normal layer's dirty panes are drawn again, unless everything must be. While the
    // hover layer stays as it was, only their area is composed and shown again (meters run at the
    // device's pace: composing the whole view each time would cost far more than drawing them).
    // The whole view also when an update area was given or nothing is dirty (a paint asked from
    // outside: an uncovered window, a capture).
    const bool redrawNormal = whole || isDirty() || !(normalNow == normalShown_);
    const bool composeWhole = redrawNormal || hoverChanged || !update.isEmpty() || !anyNormalDirty;
    const ZRect dirtyHere = toLocal(normalDirty).intersected(rect_);
    const ZRect changed = composeWhole ? rect_ : dirtyHere;
    if (redrawNormal) {
        normal_->redraw(*normalCanvas_, time);
    } else if (!update.isEmpty() || !anyNormalDirty) {
        normal_->draw(*normalCanvas_, time, update);
    } else {
        redrawCut(*normal_, *normalCanvas_, time, normalDirty, dirtyHere);
    }
    {
        ZCanvasStateSt state(*compositeCanvas_);
        compositeCanvas_->setClipRect(changed);
        compositeCanvas_->drawCanvas(*normalCanvas_, changed, ZPoint{changed.left, changed.top});
        if (hover_->isVisible()) {
            if (composeWhole) {
                hover_->redraw(*compositeCanvas_, time);
            } else {
                redrawCut(*hover_, *compositeCanvas_, time, normalDirty, changed);
            }
        }
    }
    normalShown_ = normalNow;
    hoverShown_ = hoverNow;
    // Only the window keeps what was shown before; any other target (the picture that frames an
    // open popup) gets the whole view.
    const ZRect shown = canvas.isOffscreen() ? rect_ : changed;
    {
        ZCanvasStateSt state(canvas);
        canvas.setClipRect(shown);
        canvas.drawCanvas(*compositeCanvas_, shown, ZPoint{shown.left, shown.top});
    }
    setDirty(false);
}

void ZHoverView::redrawCut(ZView& layer, ZCanvas& canvas, uint32_t time, const ZRect& area, const ZRect& local)
{
    ZCanvasStateSt state(canvas);
    canvas.setClipLimit(local);
    redrawMeeting(layer, canvas, time, area);
    canvas.setClipLimit(ZRect{});
}

ZRect ZHoverView::toLocal(const ZRect& area) const
{
    // From editor space into the canvas space this view is drawn in.
    ZPoint origin;
    getOrigin(origin);
    return ZRect{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
}

void ZHoverView::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    render(canvas, time, update, false);
}

void ZHoverView::redraw(ZCanvas& canvas, uint32_t time)
{
    render(canvas, time, ZRect{}, true);
}
