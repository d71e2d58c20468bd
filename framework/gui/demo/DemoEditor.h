// A small editor of fifty controls on an 800 x 500 background, built the way the plug-in editors
// are: bitmaps by name from the module's PNG resources, panes in a root view, values going out
// by broadcast and coming back from the editor, drawing of dirty panes into a double buffer that
// goes to the window when anything was drawn, and mouse routing with capture.
// For the demo program, the end-to-end test and the drawing benchmark. GUI thread only.
#pragma once

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/demo/DemoControls.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZView.h"
#include "framework/gui/text/ZTextEdit.h"
#include "platform/com/InprocServer.h"
#include "platform/window/Window.h"

#include <map>
#include <memory>
#include <vector>

namespace lx62::gui::demo {

class DemoEditor : public ZGuiEditor
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 500;
    static constexpr int kKnobs = 24;
    static constexpr int kValues = 12;
    static constexpr int kSwitches = 8;
    static constexpr int kMeters = 6;
    static constexpr int32_t kSwitchTag = 100;
    static constexpr int32_t kMeterTag = 200;
    static constexpr int32_t kModeTag = 300;
    static constexpr const char* kValueCharacters = "0123456789 .-+dBkHz%";

    // Bitmaps come from the PNG resources of `module`.
    explicit DemoEditor(HINSTANCE module);
    ~DemoEditor() override;

    // From the controls: the value is taken and handed back to every control of the tag.
    void valueChanged(int32_t tag, float value) override;
    void setValue(int32_t tag, float value);
    float getValue(int32_t tag) const;
    // Moves the meters as audio would, from the time.
    void animate(uint32_t time);
    bool needsRedraw() const override;

    // Dirty panes into the double buffer; the buffer to `target` when anything was drawn.
    using ZGuiEditor::draw;
    void draw(ZCanvas& target, uint32_t time);
    // The two halves of draw: dirty panes into the buffer (made over `target` the first time),
    // answering whether anything was drawn; and the whole buffer to the target.
    bool render(ZCanvas& target, uint32_t time);
    void present(ZCanvas& target);
    // Every pane, then the whole buffer.
    void redrawAll(ZCanvas& target, uint32_t time) override;

    bool mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;

    // The widgets that need the frame window: a value box for the first knob's value (a
    // double-click opens a text field for typing it in dB) and a menu of modes.
    void addWidgets(HWND frame);
    ZTextEdit* valueBox() const { return valueBox_; }
    ZMatrixMenu* modeMenu() const { return modeMenu_; }
    void setDirty(bool dirty) override;

    ZView& root() { return *root_; }
    int controlCount() const { return static_cast<int>(controls_.size()); }
    ZPane* control(int index) const { return controls_[static_cast<size_t>(index)]; }
    DemoKnob* knob(int index) const { return knobs_[static_cast<size_t>(index)]; }
    ZPane* capturePane() const { return capture_; }

private:
    ZBitmap* bitmap(const char* name);
    template <class T, class... Args> T* add(ZView& view, Args&&... args);
    static std::string valueText(float value);

    HINSTANCE module_;
    std::vector<std::unique_ptr<ZBitmap>> bitmaps_;
    std::unique_ptr<ZView> root_;
    std::vector<std::unique_ptr<ZPane>> panes_;
    std::vector<ZPane*> controls_;
    std::vector<DemoKnob*> knobs_;
    std::vector<DemoValue*> values_;
    std::vector<DemoSwitch*> switches_;
    std::vector<DemoMeter*> meters_;
    std::map<int32_t, float> store_;
    std::unique_ptr<ZOffscreenCanvas> buffer_;
    ZPane* capture_ = nullptr;
    ZDrawTextEdit* valueBox_ = nullptr;
    ZDrawMatrixMenu* modeMenu_ = nullptr;
};

} // namespace lx62::gui::demo
