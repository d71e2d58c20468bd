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
#include "framework/core/dsp/StandardConverters.h"
#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/AllocationCounter.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/controls/ZVuMeter.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/tests/StorageBinding.h"
#include "framework/gui/text/ZTextEdit.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Desktop.h"
#include "platform/window/Window.h"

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

struct Rig
{
    Rig() : binding(&storage), editor(&binding)
    {
        std::array<ZParameterInfo, kParameters> infos{};
        for (size_t i = 0; i < infos.size(); ++i) {
            infos[i] = makeParameterInfo(parameterDefs()[i]);
        }
        static const std::array<float, kParameters> initial{};
        static const ZProgramInfo program{"Init", initial.data()};
        storage.initialize(infos.data(), &program, 1, kParameters);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"Lx62HoverEditorBench";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, u"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                 nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
        lx62::window::Desktop::instance().pump();
        input = std::make_unique<ZWinGDIEventImp>(window);
        editor.open(ZPoint{0, 0});
        paint();
    }

    void paint()
    {
        ZWinGDIPlusOnscreenCanvasImp surface(window);
        ZOnscreenCanvas canvas(&surface);
        editor.draw(canvas, 0, ZRect{});
    }

    // The view's idle step: the mouse read through the event, the editor's idle, and a paint
    // when the editor asks for one.
    void idleTick(uint32_t time)
    {
        ZEvent event(input.get());
        ZPoint mouse;
        event.getMousePosition(mouse);
        editor.idle(event, mouse, event.getButtons(), event.getModifiers(), time);
        if (editor.needsRedraw()) {
            paint();
            ++paints;
        }
    }

    ZGdiplusToken gdiplus;
    ZParameterStorageBase storage;
    lx62::gui::test::StorageBinding binding;
    BenchEditor editor;
    HWND window = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input;
    int64_t paints = 0;
};

Rig& rig()
{
    static Rig shared;
    return shared;
}

void label(benchmark::State& state, int64_t allocations, int64_t paints)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    state.SetLabel("40 controls, 560 x 315");
}

void FullPaint(benchmark::State& state)
{
    Rig& r = rig();
    int64_t allocations = 0;
    for (auto _ : state) {
        AllocationCounter::arm();
        r.editor.getBackgroundPicture()->setDirty(true);
        r.paint();
        allocations += AllocationCounter::disarm();
    }
    label(state, allocations, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state)
{
    Rig& r = rig();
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
    label(state, allocations, r.paints - paints);
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

void IdleTickChanged(benchmark::State& state)
{
    Rig& r = rig();
    uint32_t time = 0;
    int parameter = 0;
    float value = 0.0f;
    int64_t allocations = 0;
    const int64_t paints = r.paints;
    for (auto _ : state) {
        time += 30;
        parameter = (parameter + 1) % kDials;
        value = value >= 1.0f ? 0.0f : value + 1.0f / 60.0f;
        AllocationCounter::arm();
        r.storage.setNormalized(parameter, value);
        r.idleTick(time);
        allocations += AllocationCounter::disarm();
    }
    label(state, allocations, r.paints - paints);
}
BENCHMARK(IdleTickChanged)->Unit(benchmark::kMicrosecond);

} // namespace
