// Drawing an editor-sized frame (800 x 500, fifty controls: 24 knob strips, 12 bitmap-font value
// fields, 8 switches, 6 meters, labels and a keyed badge) through the GUI framework and the
// GDI+ layer, as the 30 ms idle tick of an editor does:
//   FullPaint        every pane into the double buffer, then the paint of the window
//                    (memory context, copy of the frame, BitBlt) - target: well under 30 ms
//   OneControlRender one knob changed: only that pane into the double buffer - target: < 0.1 ms
//   OneControlPaint  the same plus the paint of the window that shows it
//   WindowPaint      the paint alone (fresh on-screen canvas and the frame copy)
#include "framework/gui/demo/DemoHost.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "platform/window/Desktop.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using lx62::gui::demo::DemoHost;

struct Rig
{
    Rig() : host(LX62_THIS_MODULE, 0, 0) { lx62::window::Desktop::instance().pump(); }
    DemoHost host;
};

Rig& rig()
{
    static Rig shared;
    return shared;
}

void FullPaint(benchmark::State& state)
{
    DemoHost& host = rig().host;
    for (auto _ : state) {
        host.editor().root().setDirty(true);
        host.paint();
    }
    state.SetLabel("50 controls, 800 x 500");
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void OneControlRender(benchmark::State& state)
{
    DemoHost& host = rig().host;
    ZWinGDIPlusOnscreenCanvasImp surface(host.window());
    ZOnscreenCanvas canvas(&surface);
    float value = 0.0f;
    for (auto _ : state) {
        value = value >= 1.0f ? 0.0f : value + 1.0f / 60.0f;
        host.editor().setValue(5, value);
        benchmark::DoNotOptimize(host.editor().render(canvas, 0));
    }
}
BENCHMARK(OneControlRender)->Unit(benchmark::kMicrosecond);

void OneControlPaint(benchmark::State& state)
{
    DemoHost& host = rig().host;
    float value = 0.0f;
    for (auto _ : state) {
        value = value >= 1.0f ? 0.0f : value + 1.0f / 60.0f;
        host.editor().setValue(5, value);
        host.paint();
    }
}
BENCHMARK(OneControlPaint)->Unit(benchmark::kMicrosecond);

void WindowPaint(benchmark::State& state)
{
    DemoHost& host = rig().host;
    for (auto _ : state) {
        ZWinGDIPlusOnscreenCanvasImp surface(host.window());
        ZOnscreenCanvas canvas(&surface);
        host.editor().present(canvas);
    }
}
BENCHMARK(WindowPaint)->Unit(benchmark::kMicrosecond);

} // namespace
