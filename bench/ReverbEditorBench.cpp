// The reverb editor (530 x 450: the decay graph with ten handles, the zoom controls, the parameter
// box with ten value fields) in a window of the window layer, timed as its host drives it:
//   FullPaint         the whole editor drawn again (background layer rebuilt, the graph's curves
//                     rebuilt after a zoom change) and painted to the window - goal: under 2 ms
//   IdleTick          the 30 ms idle step with nothing changed - goal: no allocation
//   IdleTickChanged   the same with one reverb parameter changed since the last tick: the graph's
//                     curves, the handles and the value fields drawn again and painted
// The counters are the heap allocations and the window paints per iteration.
#include "EditorBenchRig.h"
#include "framework/core/tests/AllocationCounter.h"
#include "framework/gui/controls/ZPicture.h"
#include "plugins/reverb/editor/ZSReverbEditor.h"
#include "plugins/reverb/editor/ZSReverbGraph.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <memory>

namespace {

struct Rig
{
    Rig()
        : storage(static_cast<ZSReverbStorage*>(factory.createParameterStorage(nullptr, 0))),
          bench(storage.get(), u"Lx62ReverbEditorBench", ZSReverbEditor::kWidth, ZSReverbEditor::kHeight)
    {
    }

    ZKvpPluginFactory factory{reverb::kHallBuild};
    std::unique_ptr<ZSReverbStorage> storage;
    EditorBenchRig<ZSReverbEditor> bench;
};

Rig& rig()
{
    static Rig shared;
    return shared;
}

constexpr const char* kWhat = "reverb editor, 530 x 450";

void FullPaint(benchmark::State& state)
{
    EditorBenchRig<ZSReverbEditor>& r = rig().bench;
    int64_t allocations = 0;
    int zoom = 0;
    for (auto _ : state) {
        zoom = (zoom + 1) % 9;
        AllocationCounter::arm();
        r.editor.setZoom(zoom);
        r.editor.getBackgroundPicture()->setDirty(true);
        r.paint();
        allocations += AllocationCounter::disarm();
    }
    labelEditorBench(state, allocations, static_cast<int64_t>(state.iterations()), kWhat);
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state)
{
    EditorBenchRig<ZSReverbEditor>& r = rig().bench;
    uint32_t time = 0;
    r.idleTick(time);
    int64_t allocations = 0;
    const int64_t paints = r.paints;
    for (auto _ : state) {
        time += 30;
        AllocationCounter::arm();
        r.idleTick(time);
        allocations += AllocationCounter::disarm();
    }
    labelEditorBench(state, allocations, r.paints - paints, kWhat);
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

void IdleTickChanged(benchmark::State& state)
{
    EditorBenchRig<ZSReverbEditor>& r = rig().bench;
    uint32_t time = 0;
    int parameter = 0;
    float value = 0.0f;
    int64_t allocations = 0;
    const int64_t paints = r.paints;
    for (auto _ : state) {
        time += 30;
        parameter = (parameter + 1) % 10;
        value = value >= 1.0f ? 0.0f : value + 1.0f / 30.0f;
        AllocationCounter::arm();
        rig().storage->setNormalized(parameter, value);
        r.idleTick(time);
        allocations += AllocationCounter::disarm();
    }
    labelEditorBench(state, allocations, r.paints - paints, kWhat);
}
BENCHMARK(IdleTickChanged)->Unit(benchmark::kMicrosecond);

} // namespace

// The framework's factory accessor; the benchmark builds its objects itself.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kHallBuild);
}
