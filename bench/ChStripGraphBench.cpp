// The channel strip's graphs on the GDI+ off-screen canvas (without their background pictures):
//   EqRecomputeAndPaint  a depicted EQ parameter changed: the core hands over a new snapshot and
//                        the graph recomputes its four curves (189 columns x 4 responses) and
//                        its markers, then paints
//   EqPaint              a repaint with nothing changed: the cached curves only
//   CompRecomputeAndPaint, CompPaint  the same for the compressor curve (57 columns)
// and the whole editor in a window of the window layer, as its host drives it:
//   EditorFullPaint        everything drawn again (background layer rebuilt) and painted - goal
//                          under 2 ms
//   EditorIdleTick         the 30 ms idle step with nothing changed
//   EditorIdleTickChanged  the same with one EQ gain changed since the last tick: its knob,
//                          field and the EQ graph drawn again and painted
//   EditorIdleTickMeters   the same with the meters running: new levels on every channel since
//                          the last tick (as the processor writes them), the meters drawn again
#include "EditorBenchRig.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"

#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"
#include "sdk/kvp/ZVuBuffer.h"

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

// --- The whole editor ----------------------------------------------------------------------------

class StripBinding : public lx62::gui::test::StorageBinding
{
public:
    StripBinding(ZParameterStorageBase* storage, Channel_Strip* core) : StorageBinding(storage), core_(core)
    {
    }
    bool getEffectProperty(int32_t id, void* value) override
    {
        if (id == 1 && value) {
            *static_cast<void**>(value) = core_;
            return true;
        }
        if (id == 3 && value) {
            *static_cast<void**>(value) = &meters;
            return true;
        }
        return StorageBinding::getEffectProperty(id, value);
    }

    // Gain reduction and the two output levels, as the controller hands them over.
    Korvat::ZVuBuffer meters{3};

private:
    Channel_Strip* core_;
};

// The stereo strip's editor, made of its binding alone as the rig makes editors.
class StereoStripEditor : public ZChannel_StripEditor
{
public:
    explicit StereoStripEditor(ZEditorWrapper* host) : ZChannel_StripEditor(host, ChannelStripLayout::Stereo)
    {
    }
};

// The DSP core the editor's graphs read, at 48 kHz before the editor opens.
struct StripCore
{
    StripCore() { strip.setSampleRateOld(48000.0); }

    Channel_Strip strip{nullptr, ChannelStripLayout::Stereo};
};

struct EditorRig
{
    EditorRig()
        : storage(static_cast<lx62::chstrip::ZChannel_StripStorage*>(
              lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo)
                  .createParameterStorage(nullptr, 2))),
          bench(storage.get(), u"Lx62ChStripEditorBench", 560, 315, &core.strip)
    {
    }

    StripCore core;
    std::unique_ptr<lx62::chstrip::ZChannel_StripStorage> storage;
    EditorBenchRig<StereoStripEditor, StripBinding> bench;
};

EditorRig& editorRig()
{
    static EditorRig shared;
    return shared;
}

void count(benchmark::State& state, int64_t allocations, int64_t paints)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
}

void EditorFullPaint(benchmark::State& state)
{
    EditorRig& r = editorRig();
    int64_t allocations = 0;
    for (auto _ : state) {
        AllocationCounter::arm();
        r.bench.editor.getBackgroundPicture()->setDirty(true);
        r.bench.paint();
        allocations += AllocationCounter::disarm();
    }
    count(state, allocations, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(EditorFullPaint)->Unit(benchmark::kMillisecond);

void EditorIdleTick(benchmark::State& state)
{
    EditorRig& r = editorRig();
    uint32_t time = 0;
    r.bench.idleTick(time);
    int64_t allocations = 0;
    const int64_t paints = r.bench.paints;
    for (auto _ : state) {
        time += 30;
        AllocationCounter::arm();
        r.bench.idleTick(time);
        allocations += AllocationCounter::disarm();
    }
    count(state, allocations, r.bench.paints - paints);
}
BENCHMARK(EditorIdleTick)->Unit(benchmark::kMicrosecond);

// Idle ticks 30 ms apart, each after `change` (given the tick's number) made something new.
template <typename Change> void idleTicksAfter(benchmark::State& state, EditorRig& r, Change change)
{
    uint32_t time = 0;
    int64_t allocations = 0;
    const int64_t paints = r.bench.paints;
    for (auto _ : state) {
        time += 30;
        change(static_cast<int>(time / 30));
        AllocationCounter::arm();
        r.bench.idleTick(time);
        allocations += AllocationCounter::disarm();
    }
    count(state, allocations, r.bench.paints - paints);
}

void EditorIdleTickChanged(benchmark::State& state)
{
    EditorRig& r = editorRig();
    idleTicksAfter(state, r, [&r](int tick) {
        r.storage->setNormalized(kCsMidGain, static_cast<float>(tick * 7 % 361) / 360.0f);
    });
}
BENCHMARK(EditorIdleTickChanged)->Unit(benchmark::kMicrosecond);

void EditorIdleTickMeters(benchmark::State& state)
{
    EditorRig& r = editorRig();
    r.bench.editor.setAudioActive(true); // the processor runs: the meters show their levels unfaded
    idleTicksAfter(state, r, [&r](int tick) {
        for (int32_t c = 0; c < 3; ++c) {
            r.bench.binding.meters.write(c, 0.05f + 0.009f * static_cast<float>((tick * 13 + 31 * c) % 97),
                                         0);
        }
        r.bench.binding.meters.endBlock(1440); // a 30 ms block at 48 kHz
    });
    r.bench.editor.setAudioActive(false);
}
BENCHMARK(EditorIdleTickMeters)->Unit(benchmark::kMicrosecond);

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo);
}
