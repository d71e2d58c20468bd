// One value handle of the decay graph: a small labelled tab that sits where its parameter's feature
// lies in the picture (the end of the reverb, the initial delay, a filter's corner...) and sets the
// parameter to the value under it when dragged. Its frame strip has 0 normal, 1 dragged, 2
// inactive; its bitmap font keeps one glyph column per frame, so the value text follows the frame.
// GUI thread only.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawFont.h"

#include <cstdint>

class CReverbGraphModel;
class ZSReverbGraph;

class ZSReverbKnob : public ZControl, public ZDrawAnim, public ZDrawFont
{
public:
    // Registers itself with the graph. Shares the graph's rectangle.
    ZSReverbKnob(ZGuiEditor* owner, const ZRect& rect, int32_t tag, CReverbGraphModel* model, ZSReverbGraph* graph);

    // In the graph's pixels: the handle's size (top-left 0, 0), the point that marks its value,
    // and where its top-left corner sits at the two ends of its range.
    virtual void setGeometry(const ZRect& image, const ZPoint& anchor, const ZPoint& trackStart,
                             const ZPoint& trackEnd);
    // Inside the handle.
    virtual void setTextRect(const ZRect& rect);
    // In the graph's pixels.
    virtual void getHandleRect(ZRect& out) const;
    // The anchor in the graph's pixels.
    virtual ZPoint getAnchor() const;
    // Room Size and the ratios need a span long enough to reach past their minimum.
    virtual bool isActive() const;

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // The step the handle would set with its top-left corner at (x, y) of the graph's pixels.
    int32_t stepAt(int32_t x, int32_t y) const;

private:
    // The current step the handle shows.
    int32_t currentStep() const;
    void drawHandle(ZCanvas& canvas);

    CReverbGraphModel* model_;
    ZSReverbGraph* graph_;
    ZRect image_;
    ZPoint anchor_;
    ZPoint trackStart_;
    ZPoint trackEnd_;
    ZRect textRect_;
    bool pressed_ = false;
    ZPoint handleAtPress_;
    ZPoint mouseAtPress_;
    ZPoint lastMouse_;
};

// The handle with its frame strip and bitmap font, images of the editor.
ZSReverbKnob* createReverbKnob(ZGuiEditor* editor, const ZRect& rect, int32_t tag, CReverbGraphModel* model,
                               ZSReverbGraph* graph, const ZRect& image, const ZPoint& anchor,
                               const ZPoint& trackStart, const ZPoint& trackEnd, const ZRect& textRect,
                               const char* strip, int frameCount, int frameHeight, const char* font,
                               const char* glyphMap, int glyphWidth, int glyphHeight, int alignment);
