#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/channelstrip/editor/graphs/GraphRect.h"

ZXKM_CompGraph::ZXKM_CompGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag), plot_(rect)
{
    setMouseEnabled(false);
}

void ZXKM_CompGraph::setPlotRect(const ZRect& rect)
{
    plot_ = rect;
    pointsValid_ = false;
}

void ZXKM_CompGraph::setBitmaps(ZBitmap* normal, ZBitmap* disabled)
{
    normalBitmap_ = normal;
    disabledBitmap_ = disabled;
}

void ZXKM_CompGraph::setColors(const ZColor& color, const ZColor& disabledColor)
{
    color_ = color;
    disabledColor_ = disabledColor;
}

void ZXKM_CompGraph::setLineWidth(int width)
{
    lineWidth_ = width;
}

void ZXKM_CompGraph::setCore(Channel_Strip* core)
{
    core_ = core;
    pointsValid_ = false;
}

int ZXKM_CompGraph::inputToX(double db) const
{
    return ChStripGraphGeometry::compInputToX(toGraphGeometry(plot_), db);
}

int ZXKM_CompGraph::outputToY(double db) const
{
    return ChStripGraphGeometry::compOutputToY(toGraphGeometry(plot_), db);
}

double ZXKM_CompGraph::xToInput(int column) const
{
    return column * kRange / (plot_.width() - 1) - kRange;
}

double ZXKM_CompGraph::yToOutput(int row) const
{
    return -row * kRange / (plot_.height() - 1);
}

void ZXKM_CompGraph::setParameter(int32_t tag, float value)
{
    ZControl::setParameter(tag, value);
    switch (tag) {
    case kCsDrive:
    case kCsRatio:
    case kCsKnee:
    case kCsThresholdOffset:
    case kCsMakeupAmount:
        setDirty(true);
        break;
    default:
        break;
    }
}

void ZXKM_CompGraph::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    if (core_ && (!pointsValid_ || core_->graphSnapshot().generation != drawnGeneration_)) {
        setDirty(true);
    }
}

void ZXKM_CompGraph::drawCurve(ZCanvas& canvas)
{
    const int w = plot_.width();
    if (!core_ || w < 2 || plot_.height() < 2) {
        return;
    }
    const ChannelStripGraphSnapshot& snapshot = core_->graphSnapshot();
    if (!pointsValid_ || snapshot.generation != drawnGeneration_) {
        points_.resize(static_cast<size_t>(w));
        for (int i = 0; i < w; ++i) {
            const double y = snapshot.transferCurveDb(xToInput(i));
            points_[static_cast<size_t>(i)] = ZPoint{plot_.left + i, plot_.top + outputToY(y)};
        }
        drawnGeneration_ = snapshot.generation;
        pointsValid_ = true;
    }
    canvas.setLineWidth(lineWidth_);
    canvas.setClipRect(plot_);
    canvas.moveTo(points_[0]);
    for (size_t i = 1; i < points_.size(); ++i) {
        canvas.lineTo(points_[i]);
    }
    canvas.resetClip();
}

void ZXKM_CompGraph::drawLook(ZCanvas& canvas, ZBitmap* bitmap, const ZColor& color)
{
    if (bitmap) {
        ZRect r;
        getDrawRect(r);
        canvas.drawBitmap(*bitmap, r, ZPoint{0, 0});
    }
    canvas.setColor(color, 255);
    drawCurve(canvas);
}

void ZXKM_CompGraph::onDraw(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, normalBitmap_, color_);
}

void ZXKM_CompGraph::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, disabledBitmap_, disabledColor_);
}

ZXKM_CompGraph* createCompGraph(ZGuiEditor* owner, const ZRect& rect, const ZRect& plot, int32_t tag,
                                ZBitmap* normal, ZBitmap* disabled, const ZColor& color,
                                const ZColor& disabledColor, int lineWidth)
{
    auto* graph = new ZXKM_CompGraph(owner, rect, tag);
    graph->setPlotRect(plot);
    graph->setBitmaps(normal, disabled);
    graph->setColors(color, disabledColor);
    graph->setLineWidth(lineWidth);
    return graph;
}
