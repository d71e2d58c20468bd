// A plug-in editor as the plug-ins build theirs (a ZOldHoverGuiEditor with forty controls on a
// 560 x 315 background: 24 dials on a 61-frame strip, 8 bitmap-font value boxes, 4 switches and 4
// meters) in a window of the window layer, timed as its host drives it:
//   FullPaint         the whole editor drawn again (background layer rebuilt) and painted to the
//                     window - goal: under 2 ms
//   IdleTick          the 30 ms idle step with nothing changed: the editor polls the storage,
//                     tracks the hover and finds nothing to draw
//   IdleTickChanged   the same with one parameter changed since the last tick (the next one
//                     each time): the dial and its value box are drawn again and painted
// The counters are the heap allocations and the window paints per iteration.
#include "EditorBenchRig.h"
#include "framework/core/dsp/StandardConverters.h"
#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZVuMeter.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/text/ZTextEdit.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 315;
constexpr int kDials = 24;
constexpr int kValueBoxes = 8;
constexpr int kSwitches = 4;
constexpr int kMeters = 4;
constexpr int kParameters = kDials + kSwitches;

// Every parameter continuous from 0 to 1, shown with one decimal.
const std::array<ZParameterDef, kParameters>& parameterDefs()
{
    static const std::array<ZParameterDef, kParameters> defs = [] {
        std::array<ZParameterDef, kParameters> out{};
        for (ZParameterDef& def : out) {
            def = {kParameterContinuous, 0.0f, 10.0f, 0.01f, "Value", "", &kStandardConverters[5], nullptr, 0};
        }
        return out;
    }();
    return defs;
}

class BenchEditor : public ZOldHoverGuiEditor
{
public:
    using ZOldHoverGuiEditor::ZOldHoverGuiEditor;

    void onOpen() override
    {
        setBackground("bench_back.png");
        ZBitmap* knob = getBitmap("bench_knob.png");
        for (int i = 0; i < kDials; ++i) {
            const int x = 30 + (i % 8) * 64;
            const int y = 48 + (i / 8) * 80;
            auto* dial = new ZAnimDial(this, ZRect{x, y, x + 48, y + 48}, i);
            dial->setAnimStrip(knob, 61, 48, ZPoint{0, 0});
            addControlToBackground(dial);
            if (i < kValueBoxes) {
                auto* box = new ZAsciiFontTextEdit(this, ZRect{x - 4, y + 52, x + 52, y + 66}, i);
                box->setAsciiFontBitmap(getBitmap("bench_font.png"), 7, 12, 2 | 16, ZPoint{0, 0});
                addControlToBackground(box);
            }
        }
        for (int i = 0; i < kSwitches; ++i) {
            const int x = 30 + i * 64;
            auto* button = new ZAnimOnOffButton(this, ZRect{x + 2, 280, x + 46, 300}, kDials + i);
            button->setAnimStrip(getBitmap("bench_switch.png"), 2, 20, ZPoint{0, 0});
            addControlToBackground(button);
        }
        for (int i = 0; i < kMeters; ++i) {
            const int x = 460 + i * 18;
            auto* meter = new ZAnimVuMeter(this, ZRect{x, 150, x + 10, 270}, i);
            meter->setAnimStrip(getBitmap("bench_meter.png"), 25, 120, ZPoint{0, 0});
            addMeterToBackground(meter, i);
        }
    }
};

// The storage filled before the rig opens the editor on it.
struct Rig
{
    Rig() : storage(makeStorage()), bench(storage.get(), u"Lx62HoverEditorBench", kWidth, kHeight) {}

    static std::unique_ptr<ZParameterStorageBase> makeStorage()
    {
        auto storage = std::make_unique<ZParameterStorageBase>();
        std::array<ZParameterInfo, kParameters> infos{};
        for (size_t i = 0; i < infos.size(); ++i) {
            infos[i] = makeParameterInfo(parameterDefs()[i]);
        }
        static const std::array<float, kParameters> initial{};
        static const ZProgramInfo program{"Init", initial.data()};
        storage->initialize(infos.data(), &program, 1, kParameters);
        return storage;
    }

    std::unique_ptr<ZParameterStorageBase> storage;
    EditorBenchRig<BenchEditor> bench;
};

Rig& rig()
{
    static Rig shared;
    return shared;
}

constexpr const char* kWhat = "40 controls, 560 x 315";

void FullPaint(benchmark::State& state)
{
    rig().bench.timeFullPaint(state, kWhat, [](BenchEditor&) {});
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state)
{
    rig().bench.timeIdle(state, kWhat);
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

void IdleTickChanged(benchmark::State& state)
{
    rig().bench.timeIdleChanged(state, kDials, 1.0f / 60.0f, kWhat);
}
BENCHMARK(IdleTickChanged)->Unit(benchmark::kMicrosecond);

} // namespace
