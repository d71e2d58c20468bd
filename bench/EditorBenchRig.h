// An editor in a window of the window layer, driven as its host drives it, for the editor
// benchmarks: bound to the storage and the artwork compiled into the benchmark, a paint of the
// whole editor, and the view's 30 ms idle step with a paint when the editor asks for one.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/AllocationCounter.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/tests/StorageBinding.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Desktop.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

// Heap allocations and window paints per iteration, and what was measured.
inline void labelEditorBench(benchmark::State& state, int64_t allocations, int64_t paints, const char* what)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    state.SetLabel(what);
}

// The storage must be filled before the rig opens the editor on it. The binding is made of the
// storage and `bindingArguments`, the editor of the binding.
template <class Editor, class Binding = lx62::gui::test::StorageBinding> struct EditorBenchRig
{
    template <class... BindingArguments>
    EditorBenchRig(ZParameterStorageBase* storage, const char16_t* windowClassName, int width, int height,
                   BindingArguments&&... bindingArguments)
        : storage(storage), binding(storage, std::forward<BindingArguments>(bindingArguments)...),
          editor(&binding)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = windowClassName;
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, u"bench", WS_POPUP, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
        lx62::window::Desktop::instance().pump();
        input = std::make_unique<ZWinGDIEventImp>(window);
        editor.open(ZPoint{0, 0});
        paint();
    }

    void paint()
    {
        ZWinGDIPlusOnscreenCanvasImp surface(window, scratch);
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

    // The whole editor drawn again (background layer rebuilt) and painted, after `change` (timed
    // with it) alters what the editor shows.
    template <class Change> void timeFullPaint(benchmark::State& state, const char* what, Change change)
    {
        int64_t allocations = 0;
        for (auto _ : state) {
            AllocationCounter::arm();
            change(editor);
            editor.getBackgroundPicture()->setDirty(true);
            paint();
            allocations += AllocationCounter::disarm();
        }
        labelEditorBench(state, allocations, static_cast<int64_t>(state.iterations()), what);
    }

    // The idle step with nothing changed since the last tick.
    void timeIdle(benchmark::State& state, const char* what)
    {
        uint32_t time = 0;
        idleTick(time);
        int64_t allocations = 0;
        const int64_t before = paints;
        for (auto _ : state) {
            time += 30;
            AllocationCounter::arm();
            idleTick(time);
            allocations += AllocationCounter::disarm();
        }
        labelEditorBench(state, allocations, paints - before, what);
    }

    // The idle step with one of the first `parameters` parameters changed since the last tick (the
    // next one each time), its normalized value stepping by `step` and wrapping at 1.
    void timeIdleChanged(benchmark::State& state, int32_t parameters, float step, const char* what)
    {
        uint32_t time = 0;
        int32_t parameter = 0;
        float value = 0.0f;
        int64_t allocations = 0;
        const int64_t before = paints;
        for (auto _ : state) {
            time += 30;
            parameter = (parameter + 1) % parameters;
            value = value >= 1.0f ? 0.0f : value + step;
            AllocationCounter::arm();
            storage->setNormalized(parameter, value);
            idleTick(time);
            allocations += AllocationCounter::disarm();
        }
        labelEditorBench(state, allocations, paints - before, what);
    }

    ZGdiplusToken gdiplus;
    ZParameterStorageBase* storage;
    Binding binding;
    Editor editor;
    HWND window = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input;
    ZOnscreenScratch scratch;
    int64_t paints = 0;
};
