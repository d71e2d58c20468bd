// An editor in a window of the window layer, driven as its host drives it, for the editor
// benchmarks: the host binding (the storage, and the artwork compiled into the benchmark), a paint
// of the whole editor, and the view's 30 ms idle step with a paint when the editor asks for one.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/com/InprocServer.h"
#include "platform/window/Desktop.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

class EditorBenchBinding : public ZEditorWrapper
{
public:
    explicit EditorBenchBinding(ZParameterStorageBase* storage) : storage_(storage) {}
    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    bool getEffectProperty(int32_t id, void* value) override
    {
        if (id == 2 && value) {
            *static_cast<ZParameterStorageBase**>(value) = storage_;
            return true;
        }
        return false;
    }
    void setParameter(int32_t, float) override {}
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t, int32_t) override {}
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char* name) override { return new ZWinGDIPlusBitmapImp(LX62_THIS_MODULE, name); }
    ZMatrixMenuImp* createMatrixMenuImp() override { return nullptr; }
    ZTextEditImp* createTextEditImp() override { return nullptr; }
    HINSTANCE getModuleInstance() override { return LX62_THIS_MODULE; }
    HWND getWindowHandle() override { return nullptr; }

private:
    ZParameterStorageBase* storage_;
};

// The storage must be filled before the rig opens the editor on it.
template <class Editor> struct EditorBenchRig
{
    EditorBenchRig(ZParameterStorageBase* storage, const char16_t* windowClassName, int width, int height)
        : binding(storage), editor(&binding)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = windowClassName;
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, u"bench", WS_POPUP, 0, 0, width, height, nullptr,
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
    EditorBenchBinding binding;
    Editor editor;
    HWND window = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input;
    int64_t paints = 0;
};

// Heap allocations and window paints per iteration, and what was measured.
inline void labelEditorBench(benchmark::State& state, int64_t allocations, int64_t paints, const char* what)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
    state.SetLabel(what);
}
