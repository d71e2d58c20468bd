// An editor stand-in for control tests: it writes down every broadcast and, like the real
// editor, clamps the value and hands it back to the controls with that tag. The input calls
// carry their own times, so a test scripts the clock through them.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"

#include <cmath>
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
};

// An event with no platform behind it: the controls only use its offset.
class HeadlessEvent : public ZEvent
{
public:
    HeadlessEvent() : ZEvent(nullptr) { setDoubleClickTime(500); }
};

} // namespace lx62::gui::test
