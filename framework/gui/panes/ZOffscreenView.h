// Views that cache their drawing: ZOffscreenView renders its subtree into one offscreen canvas
// and copies the picture out, so an idle redraw touches only dirty panes; ZHoverView keeps a
// normal sub-layer cached the same way and composites a hover sub-layer over it at every draw.
#pragma once

#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/panes/ZView.h"

#include <memory>

class ZOffscreenView : public ZView
{
public:
    explicit ZOffscreenView(ZGuiEditor* owner);

    void draw(ZCanvas& canvas, uint32_t time, const ZRect& update) override;
    void redraw(ZCanvas& canvas, uint32_t time) override;
    // A new canvas when the rectangle changed (the view is then drawn whole).
    virtual void ensureOffscreen(ZCanvas& canvas, const ZRect& rect);
    virtual void releaseOffscreen();
    ZOffscreenCanvas* getOffscreen() const { return offscreen_.get(); }

private:
    std::unique_ptr<ZOffscreenCanvas> offscreen_;
    ZRect rect_;
    ZPoint point_;
};

class ZHoverView : public ZView
{
public:
    // Both sub-layers get the hover view's rectangle; the normal one is added first.
    ZHoverView(ZGuiEditor* owner, const ZRect& rect);
    ~ZHoverView() override;

    void draw(ZCanvas& canvas, uint32_t time, const ZRect& update) override;
    void redraw(ZCanvas& canvas, uint32_t time) override;
    virtual ZView* getNormalLayer() const;
    virtual ZView* getHoverLayer() const;
    virtual void ensureOffscreens(ZCanvas& canvas, const ZRect& rect);
    virtual void releaseOffscreens();

private:
    void render(ZCanvas& canvas, uint32_t time, const ZRect& update, bool whole);
    // What a partial render must compose and show, in canvas space: the normal layer's dirty
    // panes; the whole view when the hover layer changed, an update area was given or nothing is
    // dirty (a paint asked from outside).
    ZRect changedArea(const ZRect& update) const;

    std::unique_ptr<ZView> normal_;
    std::unique_ptr<ZView> hover_;
    std::unique_ptr<ZOffscreenCanvas> normalCanvas_;
    std::unique_ptr<ZOffscreenCanvas> compositeCanvas_;
    ZRect rect_;
    ZPoint point_;
    bool hoverShown_ = false; // the hover layer's visibility in the last composition
};
