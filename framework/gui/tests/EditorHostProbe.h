// A host binding for editor tests: bitmaps from the test program's PNG resources (each made
// bitmap counted), text fields and menus on a frame window of the scripted desktop, and the
// user's edits turned into host gestures by the controller's gesture keeper, written down as
// "begin 3", "perform 3 0.25", "end 3". A driver calls the editor the way the VST3 view does,
// ending every gesture after a release and after a declined press, move, wheel or key.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/ZEditGestures.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/windows/ZWinMatrixMenuImp.h"
#include "framework/gui/windows/ZWinTextEditImp.h"
#include "platform/com/InprocServer.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lx62::gui::test {

class EditorHost : public ZEditorWrapper, private Korvat::Vst::ZEditGestures::Sink
{
public:
    explicit EditorHost(HINSTANCE module, HWND frame = nullptr) : module_(module), frame_(frame) {}

    void destroy() override {}
    bool setEffectProperty(int32_t, void*) override { return false; }
    bool getEffectProperty(int32_t identifier, void* value) override
    {
        if (identifier == 2 && storage && value) {
            *static_cast<void**>(value) = storage;
            return true;
        }
        return false;
    }
    // What the VST3 view does: a deduplicated begin edit, then perform edit, which the
    // controller writes into the storage the editor polls.
    void setParameter(int32_t tag, float value) override
    {
        gestures_.beginGuiEdit(static_cast<uint32_t>(tag));
        if (storage) {
            storage->setNormalized(tag, value);
        }
        char line[64];
        std::snprintf(line, sizeof line, "perform %d %g", tag, static_cast<double>(value));
        edits.emplace_back(line);
        performed.emplace_back(tag, value);
    }
    void endEdits() override { gestures_.endAllGuiEdits(); }
    void updateParameter(int32_t) override {}
    void resizeEditor(int32_t width, int32_t height) override
    {
        resized.push_back(width);
        resized.push_back(height);
    }
    void hostHook() override {}
    ZBitmapImp* createBitmapImp(const char* name) override
    {
        ++bitmapsMade[name];
        return new ZWinGDIPlusBitmapImp(module_, name);
    }
    ZMatrixMenuImp* createMatrixMenuImp() override
    {
        return frame_ ? new ZWinMatrixMenuImp(frame_) : nullptr;
    }
    ZTextEditImp* createTextEditImp() override
    {
        return frame_ ? new ZWinTextEditImpWithHandleEvent(frame_) : nullptr;
    }
    HINSTANCE getModuleInstance() override { return module_; }
    HWND getWindowHandle() override { return frame_; }

    bool hasOpenEdits() const { return gestures_.hasOpenEdits(); }
    // Every perform inside a begin and end of its tag, no begin twice, nothing left open.
    bool balanced() const
    {
        std::map<int, bool> open;
        for (const std::string& e : edits) {
            int tag = 0;
            if (std::sscanf(e.c_str(), "begin %d", &tag) == 1) {
                if (open[tag]) {
                    return false;
                }
                open[tag] = true;
            } else if (std::sscanf(e.c_str(), "end %d", &tag) == 1 ||
                       std::sscanf(e.c_str(), "perform %d", &tag) == 1) {
                if (!open[tag]) {
                    return false;
                }
                if (e[0] == 'e') {
                    open[tag] = false;
                }
            }
        }
        for (const auto& [tag, isOpen] : open) {
            if (isOpen) {
                return false;
            }
        }
        return true;
    }
    void clearEdits()
    {
        edits.clear();
        performed.clear();
    }

    ZParameterStorageBase* storage = nullptr;
    std::vector<std::string> edits;
    std::vector<std::pair<int32_t, float>> performed;
    std::map<std::string, int> bitmapsMade;
    std::vector<int32_t> resized;

private:
    void beginEdit(uint32_t id) override { edits.push_back("begin " + std::to_string(id)); }
    void endEdit(uint32_t id) override { edits.push_back("end " + std::to_string(id)); }

    HINSTANCE module_;
    HWND frame_;
    Korvat::Vst::ZEditGestures gestures_{*this, [] { return 1u; }};
};

// Calls the editor as the VST3 view's control does, with the gesture ends the view adds.
class EditorDriver
{
public:
    EditorDriver(ZGuiEditor& editor, EditorHost& host, ZEvent& event)
        : editor_(editor), host_(host), event_(event)
    {
    }

    bool down(ZPoint p, int buttons = 1, int modifiers = 0)
    {
        const bool taken = editor_.mouseDown(event_, p, buttons, modifiers, tick());
        if (!taken) {
            host_.endEdits();
        }
        return taken;
    }
    void move(ZPoint p, int buttons = 1, int modifiers = 0)
    {
        if (!editor_.mouseMoved(event_, p, buttons, modifiers, tick())) {
            host_.endEdits();
        }
    }
    void up(ZPoint p, int modifiers = 0)
    {
        editor_.mouseUp(event_, p, 0, modifiers, tick());
        host_.endEdits();
    }
    void drag(ZPoint from, ZPoint to, int steps, int modifiers = 0)
    {
        down(from, 1, modifiers);
        for (int i = 1; i <= steps; ++i) {
            move(ZPoint{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, 1,
                 modifiers);
        }
        up(to, modifiers);
    }
    // Idle at the point first, so that the editor knows the pane under the mouse.
    bool wheel(ZPoint p, int distance)
    {
        idle(p);
        const bool taken = editor_.mouseWheel(event_, p, distance, tick());
        if (!taken) {
            host_.endEdits();
        }
        return taken;
    }
    bool keyDown(int keyCode, char character = 0, int modifiers = 0)
    {
        const bool taken = editor_.keyDown(event_, character, modifiers, keyCode, tick());
        if (!taken) {
            host_.endEdits();
        }
        return taken;
    }
    void keyUp(int keyCode, char character = 0, int modifiers = 0)
    {
        editor_.keyUp(event_, character, modifiers, keyCode, tick());
        host_.endEdits();
    }
    void idle(ZPoint p) { editor_.idle(event_, p, 0, 0, tick()); }
    uint32_t tick()
    {
        time_ += 40;
        return time_;
    }
    // Past the double-click time.
    void rest() { time_ += 2000; }

private:
    ZGuiEditor& editor_;
    EditorHost& host_;
    ZEvent& event_;
    uint32_t time_ = 100000;
};

} // namespace lx62::gui::test
