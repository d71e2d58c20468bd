// The reverb editor (530 x 450: the decay graph with ten handles, the zoom controls, the parameter
// box with ten value fields) in a window of the window layer, timed as its host drives it:
//   FullPaint         the whole editor drawn again (background layer rebuilt, the graph's curves
//                     rebuilt after a zoom change) and painted to the window - goal: under 2 ms
//   IdleTick          the 30 ms idle step with nothing changed - goal: no allocation
//   IdleTickChanged   the same with one reverb parameter changed since the last tick: the graph's
//                     curves, the handles and the value fields drawn again and painted
// The counters are the heap allocations and the window paints per iteration.
#include "EditorBenchRig.h"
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
    // A new zoom each time, so the graph's curves are rebuilt too.
    int zoom = 0;
    rig().bench.timeFullPaint(state, kWhat, [&zoom](ZSReverbEditor& editor) {
        zoom = (zoom + 1) % 9;
        editor.setZoom(zoom);
    });
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state)
{
    rig().bench.timeIdle(state, kWhat);
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

void IdleTickChanged(benchmark::State& state)
{
    rig().bench.timeIdleChanged(state, 10, 1.0f / 30.0f, kWhat);
}
BENCHMARK(IdleTickChanged)->Unit(benchmark::kMicrosecond);

} // namespace

// The framework's factory accessor; the benchmark builds its objects itself.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kHallBuild);
}
