#include "standins/vst3host/tests/session/PersonDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace lx62::vst3host::session {

namespace {

// A person's hand between two events: the editor, another process, sees each on its own.
void beat(int milliseconds = 40)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

void PersonDriver::at(int x, int y)
{
    person_.moveTo(editor_, x, y);
    beat();
}

void PersonDriver::key(const std::string& name)
{
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym != NoSymbol) {
        person_.key(sym);
        beat();
    }
}

void PersonDriver::play(const Action& a, const std::function<void()>& pressed)
{
    switch (a.kind) {
    case Action::Kind::kMove:
        at(a.x, a.y);
        break;
    case Action::Kind::kClick:
        at(a.x, a.y);
        person_.click();
        break;
    case Action::Kind::kRightClick:
        at(a.x, a.y);
        person_.click(3);
        break;
    case Action::Kind::kDoubleClick:
    case Action::Kind::kEnter:
        at(a.x, a.y);
        person_.click();
        beat(60);
        if (a.kind == Action::Kind::kDoubleClick) {
            person_.moveTo(editor_, a.x2, a.y2);
        }
        person_.click();
        if (a.kind == Action::Kind::kEnter) {
            beat(200);
            person_.type(a.text);
            beat();
            if (!a.finish.empty()) {
                key(a.finish);
            }
        }
        break;
    case Action::Kind::kDrag: {
        at(a.x, a.y);
        person_.press();
        beat(60);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            person_.moveTo(editor_, a.x + (a.x2 - a.x) * i / kSteps, a.y + (a.y2 - a.y) * i / kSteps);
            beat(30);
        }
        person_.release();
        break;
    }
    case Action::Kind::kTurn: {
        at(a.x, a.y);
        person_.press();
        if (pressed) {
            pressed();
        }
        // Round the middle in steps of 10 degrees, as a hand draws a circle.
        constexpr double kStep = 10.0;
        const int steps = std::max(1, static_cast<int>(std::abs(a.y2) / kStep));
        for (int i = 0; i <= steps; ++i) {
            const double degrees = a.x2 + static_cast<double>(a.y2) * i / steps;
            const double radians = degrees * std::numbers::pi / 180.0;
            person_.moveTo(editor_, a.x + static_cast<int>(std::lround(a.amount * std::sin(radians))),
                           a.y - static_cast<int>(std::lround(a.amount * std::cos(radians))));
            beat(30);
        }
        person_.release();
        break;
    }
    case Action::Kind::kHold:
        at(a.x, a.y);
        person_.press();
        beat(a.amount);
        person_.release();
        break;
    case Action::Kind::kWheel:
        at(a.x, a.y);
        // The editor finds the pane under the pointer at its idle poll, before the wheel turns.
        beat(100);
        person_.wheel(a.amount);
        break;
    case Action::Kind::kRest:
        beat(a.amount);
        break;
    case Action::Kind::kType:
        person_.type(a.text);
        break;
    case Action::Kind::kKey:
        key(a.text);
        break;
    case Action::Kind::kStall:
        break; // the device's, not the person's (the session plays it)
    }
    beat();
}

} // namespace lx62::vst3host::session
