// Views that cache their drawing: ZOffscreenView renders its subtree into one offscreen canvas
// and copies the picture out, so an idle redraw touches only dirty panes; ZHoverView keeps a
// normal sub-layer cached the same way and composites a hover sub-layer over it at every draw.
#pragma once

#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/panes/ZView.h"

#include <cstddef>
#include <cstdint>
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

    // What a layer showed: how many visible panes, and an order-free mix of which.
    struct Shown
    {
        size_t count = 0;
        uintptr_t mix = 0;
        bool operator==(const Shown&) const = default;
    };

private:
    void render(ZCanvas& canvas, uint32_t time, const ZRect& update, bool whole);
    // Draws the panes of `layer` that meet `area` (editor space; `local`: the same in the canvas)
    // again, each cut to it.
    static void redrawCut(ZView& layer, ZCanvas& canvas, uint32_t time, const ZRect& area, const ZRect& local);
    // An editor-space rectangle in the canvas space this view is drawn in.
    ZRect toLocal(const ZRect& area) const;

    std::unique_ptr<ZView> normal_;
    std::unique_ptr<ZView> hover_;
    std::unique_ptr<ZOffscreenCanvas> normalCanvas_;
    std::unique_ptr<ZOffscreenCanvas> compositeCanvas_;
    ZRect rect_;
    ZPoint point_;
    // What each layer showed in the last composition.
    Shown normalShown_;
    Shown hoverShown_;
};
