// An editor stand-in for control tests: it writes down every broadcast and, like the real
// editor, clamps the value and hands it back to the controls with that tag. The input calls
// carry their own times, so a test scripts the clock through them.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZEventImp.h"
#include "framework/gui/panes/ZGuiEditor.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace lx62::gui::test {

class EchoEditor : public ZGuiEditor
{
public:
    EchoEditor() : ZGuiEditor(nullptr) {}

    void attach(ZControl& control)
    {
        control.addListener(this);
        controls.push_back(&control);
    }

    void valueChanged(int32_t tag, float value) override
    {
        sent.emplace_back(tag, value);
        if (!echo) {
            return;
        }
        if (late) {
            // The value before this one comes back now: a host whose answer takes a move.
            const std::optional<float> before = std::exchange(waiting, value);
            if (!before) {
                return;
            }
            value = *before;
        }
        const float clamped =
            std::isnan(value) ? 0.0f : (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
        for (ZControl* c : controls) {
            c->setParameter(tag, clamped);
        }
    }

    std::vector<float> values() const
    {
        std::vector<float> out;
        for (const auto& s : sent) {
            out.push_back(s.second);
        }
        return out;
    }

    std::vector<std::pair<int32_t, float>> sent;
    std::vector<ZControl*> controls;
    bool echo = true;
    // Hands each value back only once the next one is sent.
    bool late = false;
    std::optional<float> waiting;
};

// A platform side that writes down what the controls do to the mouse pointer.
class FakeEventImp : public ZEventImp
{
public:
    void getMousePosition(ZPoint& out) override { out = cursor; }
    int getButtons() override { return 0; }
    int getModifiers() override { return 0; }
    uint32_t getTime() override { return 0; }
    uint32_t getDoubleClickTime() override { return 500; }
    ZPoint getDoubleClickArea() override { return ZPoint{4, 4}; }
    void setArrowCursor() override {}
    void setCursor(int) override {}
    void showCursor() override { ++shows; }
    void hideCursor() override { ++hides; }
    void setMousePosition(const ZPoint& point) override
    {
        cursor = point;
        ++warps;
    }
    void getCurrentMousePosition(ZPoint& out) override { out = cursor; }
    void setMouseInside(bool) override {}
    bool isMouseInside() override { return true; }

    ZPoint cursor;
    int shows = 0;
    int hides = 0;
    int warps = 0;
};

struct FakeEventImpHolder
{
    FakeEventImp imp;
};

// An event over the fake platform side.
class HeadlessEvent : private FakeEventImpHolder, public ZEvent
{
public:
    HeadlessEvent() : ZEvent(&imp) {}
    FakeEventImp& pointer() { return imp; }
};

} // namespace lx62::gui::test
