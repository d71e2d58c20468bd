// The channel strip's graphs on the GDI+ off-screen canvas (without their background pictures):
//   EqRecomputeAndPaint  a depicted EQ parameter changed: the core hands over a new snapshot and
//                        the graph recomputes its four curves (189 columns x 4 responses) and
//                        its markers, then paints
//   EqPaint              a repaint with nothing changed: the cached curves only
//   CompRecomputeAndPaint, CompPaint  the same for the compressor curve (57 columns)
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Rig
{
    Rig()
    {
        core.setSampleRateOld(48000.0);
        eq = std::make_unique<ZXKM_EqGraph>(&editor, ZRect{285, 57, 496, 132}, 30010);
        eq->setPlotRect(ZRect{302, 62, 491, 119});
        eq->setCore(&core);
        eq->setBandStyle(0, 1, ZColor{255, 255, 255}, ZColor{255, 255, 255}, ZColor{128, 128, 128}, 51);
        comp = std::make_unique<ZXKM_CompGraph>(&editor, ZRect{156, 57, 236, 132}, 30009);
        comp->setPlotRect(ZRect{174, 62, 231, 119});
        comp->setLineWidth(2);
        comp->setCore(&core);
    }
    ZGdiplusToken token;
    ZGuiEditor editor{nullptr};
    Channel_Strip core{nullptr, ChannelStripLayout::Stereo};
    std::unique_ptr<ZXKM_EqGraph> eq;
    std::unique_ptr<ZXKM_CompGraph> comp;
    ZWinGDIPlusOffscreenCanvasImp surface{ZRect{0, 0, 560, 315}};
    ZOnscreenCanvas canvas{&surface};
};

Rig& rig()
{
    static Rig shared;
    return shared;
}

void EqRecomputeAndPaint(benchmark::State& state)
{
    Rig& r = rig();
    int step = 0;
    for (auto _ : state) {
        r.core.setParameterOld(kCsMidGain, static_cast<float>(100 + (++step % 160)));
        r.eq->redraw(r.canvas, 0);
    }
}
BENCHMARK(EqRecomputeAndPaint)->Unit(benchmark::kMicrosecond);

void EqPaint(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        r.eq->redraw(r.canvas, 0);
    }
}
BENCHMARK(EqPaint)->Unit(benchmark::kMicrosecond);

void CompRecomputeAndPaint(benchmark::State& state)
{
    Rig& r = rig();
    int step = 0;
    for (auto _ : state) {
        r.core.setParameterOld(kCsRatio, static_cast<float>(20 + (++step % 100)));
        r.comp->redraw(r.canvas, 0);
    }
}
BENCHMARK(CompRecomputeAndPaint)->Unit(benchmark::kMicrosecond);

void CompPaint(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        r.comp->redraw(r.canvas, 0);
    }
}
BENCHMARK(CompPaint)->Unit(benchmark::kMicrosecond);

} // namespace
