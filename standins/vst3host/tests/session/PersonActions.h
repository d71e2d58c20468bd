// A person's actions on an editor, drawn at random from a seed, and their text form (one action a
// line), so that a session can be printed and played again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lx62::vst3host::session {

struct Action
{
    enum class Kind
    {
        kMove,        // the pointer to (x, y)
        kClick,       // left button at (x, y)
        kRightClick,  // right button at (x, y)
        kDoubleClick, // two left clicks, at (x, y) and at (x2, y2) (a hand may move a pixel or two)
        kDrag,        // pressed at (x, y), moved in steps to (x2, y2), released there
        kHold,        // pressed at (x, y) for `amount` ms, released
        kWheel,       // `amount` notches at (x, y)
        kRest,        // the hand still for `amount` ms (tooltips come)
        kType,        // `text` typed
        kKey,         // the key named `text` (Return, Escape, Tab, Up, Down, Left, Right, BackSpace)
        kEnter,       // a double-click at (x, y), `text` typed, then the key named `finish` (or none)
        // Pressed at (x, y), the middle of a knob, then round it on a circle of radius `amount`:
        // out to the angle x2 (degrees clockwise from straight up), on through y2 degrees
        // (clockwise when positive), released there.
        kTurn,
        // Not the person's: the device stops answering for `amount` ms, and meanwhile some of the
        // editor's values change on its panel (which and to what drawn from `x`).
        kStall,
    };
    Kind kind = Kind::kRest;
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    int amount = 0;
    std::string text;
    std::string finish;
};

// "drag 10 20 30 40", "enter 120 89 Return 100", ...; the text comes last and may hold spaces.
std::string toText(const Action& action);
std::optional<Action> parseAction(const std::string& line);

// The keys a person's session presses, by name.
const std::vector<std::string>& keyNames();

struct Point
{
    int x;
    int y;
};

// The actions of one session: the same seed gives the same actions in an editor of that size.
// `landmarks` are places a person goes to often (a button that opens a pop-up, a value field).
// Once in every kStallEvery actions (once among the first `stallSpan` of them; never with 0, an
// editor linked to no device), at a place drawn from the seed, the device stalls in place of the
// person's next action; the person's actions stay those the seed gives without stalls. With
// `knobs`, the person's first two actions turn one of them up and down, as a person who sits down at
// an editor does: every session turns a control of its own by hand, whatever the knob mode and
// wherever the knob stands. The knob is one the editor lets the person turn when the first turn
// comes (`usable`: not greyed in a section switched off), and no stall comes between the two turns.
class ActionGenerator
{
public:
    static constexpr int kStallEvery = 12;
    using Usable = std::function<bool(const Point&)>;

    ActionGenerator(uint32_t seed, int width, int height, std::vector<Point> landmarks = {},
                    int stallSpan = kStallEvery, std::vector<Point> knobs = {}, Usable usable = {});
    Action next();

private:
    int below(int bound);
    // Often near the last point (a hand stays on its control) or at a landmark, else anywhere.
    void pickPoint(int& x, int& y, int landmarkPercent = 30);
    std::string pickText();
    Action stall();

    std::mt19937 random_;
    // Apart from the person's, so that a stall leaves their actions as they were.
    std::mt19937 world_;
    int stallSpan_;
    int played_ = 0;
    int stallAt_ = 0;
    int width_;
    int height_;
    std::vector<Point> landmarks_;
    std::vector<Point> knobs_;
    Usable usable_;
    int knobTurns_ = 0;
    int knobX_ = 0;
    int knobY_ = 0;
    bool knobUpFirst_ = true;
    int lastX_;
    int lastY_;
};

} // namespace lx62::vst3host::session
