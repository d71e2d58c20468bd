// An editor built only from a table of control descriptors: one control of every type on the
// background layer of a hover editor, a meter, and a text pane shown while the mouse rests on
// the dial. With a host binding over a window of the window layer that keeps the parameter
// values (as the controller's storage does) and the host's edit gestures, and a window that
// holds the editor the way the VST3 view does (paint, mouse, wheel, keys, 30 ms idle).
// For the demo program, the tests of built editors and a person trying them. GUI thread only.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/demo/DemoWindowInput.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/panes/ControlDescriptor.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace lx62::gui::demo {

// The demo's parameters, by tag.
enum DescriptorTag : int32_t
{
    kDescDial,
    kDescRotary,
    kDescTap,
    kDescOnOff,
    kDescRadio,
    kDescFader,
    kDescSlider,
    kDescSlide,
    kDescToggle,
    kDescMenu,
    kDescList,
    kDescAscii,
    kDescValue,
    kDescClick,
    kDescTagCount
};

// The table the editor builds, in order.
const std::vector<ControlDescriptor>& descriptorDemoTable();

// Writes the user's edits into its storage and keeps one gesture open per tag until endEdits,
// writing down "begin 3", "perform 3 0.25" and "end 3".
class DescriptorDemoBinding final : public ZEditorWrapper
{
public:
    explicit DescriptorDemoBinding(HINSTANCE module);

    void setWindow(HWND window) { window_ = window; }
    ZParameterStorageBase& storage() { return storage_; }

    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    // Property 2: the storage.
    bool getEffectProperty(int32_t identifier, void* value) override;
    void setParameter(int32_t tag, float value) override;
    void endEdits() override;
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t, int32_t) override {}
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char* name) override;
    ZMatrixMenuImp* createMatrixMenuImp() override;
    ZTextEditImp* createTextEditImp() override;
    HINSTANCE getModuleInstance() override { return module_; }
    HWND getWindowHandle() override { return window_; }

    std::vector<std::string> edits;
    std::vector<int32_t> openTags;

private:
    HINSTANCE module_;
    HWND window_ = nullptr;
    ZParameterStorageBase storage_;
};

class DescriptorDemoEditor : public ZOldHoverGuiEditor
{
public:
    explicit DescriptorDemoEditor(ZEditorWrapper* wrapper);
    void onOpen() override;
};

// A top-level window of the window layer holding the editor.
class DescriptorDemoWindow
{
public:
    static constexpr UINT_PTR kIdleTimer = 1;
    static constexpr UINT kIdleMilliseconds = 30;

    DescriptorDemoWindow(HINSTANCE module, int x, int y);
    ~DescriptorDemoWindow();
    DescriptorDemoWindow(const DescriptorDemoWindow&) = delete;
    DescriptorDemoWindow& operator=(const DescriptorDemoWindow&) = delete;

    HWND window() const { return window_; }
    DescriptorDemoEditor& editor() { return *editor_; }
    DescriptorDemoBinding& binding() { return *binding_; }
    // What the window's timer does: the editor's idle, and a paint when anything is dirty.
    void idle();
    void paint();

private:
    friend LRESULT routeToOwner<DescriptorDemoWindow>(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    ZGdiplusToken gdiplus_;
    std::unique_ptr<DescriptorDemoBinding> binding_;
    std::unique_ptr<DescriptorDemoEditor> editor_;
    HWND window_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input_;
};

} // namespace lx62::gui::demo
