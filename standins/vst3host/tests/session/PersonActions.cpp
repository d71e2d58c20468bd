#include "standins/vst3host/tests/session/PersonActions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <sstream>
#include <utility>

namespace lx62::vst3host::session {

namespace {

struct KindName
{
    Action::Kind kind;
    const char* name;
};

constexpr std::array<KindName, 13> kKindNames{{{Action::Kind::kMove, "move"},
                                               {Action::Kind::kClick, "click"},
                                               {Action::Kind::kRightClick, "rclick"},
                                               {Action::Kind::kDoubleClick, "dclick"},
                                               {Action::Kind::kDrag, "drag"},
                                               {Action::Kind::kHold, "hold"},
                                               {Action::Kind::kWheel, "wheel"},
                                               {Action::Kind::kRest, "rest"},
                                               {Action::Kind::kType, "type"},
                                               {Action::Kind::kKey, "key"},
                                               {Action::Kind::kEnter, "enter"},
                                               {Action::Kind::kStall, "stall"},
                                               {Action::Kind::kTurn, "turn"}}};

// What a person types into a value field: numbers in range and out of it, and text that is no
// number at all or tries to be read as more than one.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> kTexts = {"0",        "1",    "5",     "10",
                                                    "100",      "-3.5", "0.25",  "2.5",
                                                    "12",       "-12",  "50",    "1k",
                                                    "5k",       "1.5k", "99999", "-99999",
                                                    "1e9",      "-1e9", "1e400", std::string(300, '9'),
                                                    "0.000001", "nan",  "NaN",   "inf",
                                                    "-inf",     "0x10", "abc",   "--1",
                                                    "1..2",     "1,5",  "  ",    "%s%n%x",
                                                    "+7",       "1e",   "e5",    std::string(200, 'a'),
                                                    "12dB",     "-0",   "3/4",   "\\",
                                                    "'\"",      "<>&;|"};
    return kTexts;
}

} // namespace

const std::vector<std::string>& keyNames()
{
    static const std::vector<std::string> kKeys = {"Return", "Escape", "Tab",   "Up",
                                                   "Down",   "Left",   "Right", "BackSpace"};
    return kKeys;
}

std::string toText(const Action& a)
{
    const auto found = std::find_if(kKindNames.begin(), kKindNames.end(),
                                    [&](const KindName& k) { return k.kind == a.kind; });
    std::ostringstream line;
    line << found->name;
    switch (a.kind) {
    case Action::Kind::kMove:
    case Action::Kind::kClick:
    case Action::Kind::kRightClick:
        line << ' ' << a.x << ' ' << a.y;
        break;
    case Action::Kind::kDoubleClick:
        line << ' ' << a.x << ' ' << a.y;
        if (a.x2 != a.x || a.y2 != a.y) {
            line << ' ' << a.x2 << ' ' << a.y2;
        }
        break;
    case Action::Kind::kDrag:
        line << ' ' << a.x << ' ' << a.y << ' ' << a.x2 << ' ' << a.y2;
        break;
    case Action::Kind::kTurn:
        line << ' ' << a.x << ' ' << a.y << ' ' << a.x2 << ' ' << a.y2 << ' ' << a.amount;
        break;
    case Action::Kind::kHold:
    case Action::Kind::kWheel:
        line << ' ' << a.x << ' ' << a.y << ' ' << a.amount;
        break;
    case Action::Kind::kRest:
        line << ' ' << a.amount;
        break;
    case Action::Kind::kStall:
        line << ' ' << a.amount << ' ' << a.x;
        break;
    case Action::Kind::kType:
    case Action::Kind::kKey:
        line << ' ' << a.text;
        break;
    case Action::Kind::kEnter:
        line << ' ' << a.x << ' ' << a.y << ' ' << (a.finish.empty() ? "-" : a.finish) << ' ' << a.text;
        break;
    }
    return line.str();
}

std::optional<Action> parseAction(const std::string& line)
{
    std::istringstream words(line);
    std::string name;
    words >> name;
    const auto found =
        std::find_if(kKindNames.begin(), kKindNames.end(), [&](const KindName& k) { return name == k.name; });
    if (found == kKindNames.end()) {
        return std::nullopt;
    }
    Action a;
    a.kind = found->kind;
    // The text is the rest of the line after one space.
    const auto rest = [&] {
        std::string text;
        std::getline(words, text);
        return text.empty() ? text : text.substr(1);
    };
    bool ok = true;
    switch (a.kind) {
    case Action::Kind::kMove:
    case Action::Kind::kClick:
    case Action::Kind::kRightClick:
        ok = static_cast<bool>(words >> a.x >> a.y);
        break;
    case Action::Kind::kDoubleClick:
        // The second press where the first was unless given.
        ok = static_cast<bool>(words >> a.x >> a.y);
        if (ok && !(words >> a.x2 >> a.y2)) {
            a.x2 = a.x;
            a.y2 = a.y;
        }
        break;
    case Action::Kind::kDrag:
        ok = static_cast<bool>(words >> a.x >> a.y >> a.x2 >> a.y2);
        break;
    case Action::Kind::kTurn:
        ok = static_cast<bool>(words >> a.x >> a.y >> a.x2 >> a.y2 >> a.amount) && a.amount > 0;
        break;
    case Action::Kind::kHold:
    case Action::Kind::kWheel:
        ok = static_cast<bool>(words >> a.x >> a.y >> a.amount);
        break;
    case Action::Kind::kRest:
        ok = static_cast<bool>(words >> a.amount);
        break;
    case Action::Kind::kStall:
        ok = static_cast<bool>(words >> a.amount >> a.x);
        break;
    case Action::Kind::kType:
        a.text = rest();
        break;
    case Action::Kind::kKey:
        words >> a.text;
        ok = std::find(keyNames().begin(), keyNames().end(), a.text) != keyNames().end();
        break;
    case Action::Kind::kEnter:
        ok = static_cast<bool>(words >> a.x >> a.y >> a.finish);
        if (a.finish == "-") {
            a.finish.clear();
        }
        a.text = rest();
        break;
    }
    if (!ok) {
        return std::nullopt;
    }
    return a;
}

ActionGenerator::ActionGenerator(uint32_t seed, int width, int height, std::vector<Point> landmarks,
                                 int stallSpan, std::vector<Point> knobs, Usable usable)
    : random_(seed), world_(seed ^ 0x5a11u), stallSpan_(std::clamp(stallSpan, 0, kStallEvery)),
      width_(std::max(1, width)), height_(std::max(1, height)), landmarks_(std::move(landmarks)),
      knobs_(std::move(knobs)), usable_(std::move(usable)), lastX_(width / 2), lastY_(height / 2)
{
}

Action ActionGenerator::stall()
{
    Action a;
    a.kind = Action::Kind::kStall;
    // Longer than the host's 1 s that makes a silence, short enough for every session.
    a.amount = std::uniform_int_distribution<int>(1500, 2000)(world_);
    a.x = std::uniform_int_distribution<int>(0, 1 << 20)(world_);
    return a;
}

int ActionGenerator::below(int bound)
{
    return std::uniform_int_distribution<int>(0, std::max(0, bound - 1))(random_);
}

void ActionGenerator::pickPoint(int& x, int& y, int landmarkPercent)
{
    const int choice = below(100);
    if (choice < landmarkPercent && !landmarks_.empty()) {
        const Point& p = landmarks_[static_cast<size_t>(below(static_cast<int>(landmarks_.size())))];
        x = std::clamp(p.x + below(5) - 2, 0, width_ - 1);
        y = std::clamp(p.y + below(5) - 2, 0, height_ - 1);
    } else if (choice < landmarkPercent + 30) {
        x = std::clamp(lastX_ + below(9) - 4, 0, width_ - 1);
        y = std::clamp(lastY_ + below(9) - 4, 0, height_ - 1);
    } else {
        x = below(width_);
        y = below(height_);
    }
    lastX_ = x;
    lastY_ = y;
}

std::string ActionGenerator::pickText()
{
    return texts()[static_cast<size_t>(below(static_cast<int>(texts().size())))];
}

Action ActionGenerator::next()
{
    if (stallSpan_ > 0 && played_ % kStallEvery == 0) {
        stallAt_ = played_ + std::uniform_int_distribution<int>(0, stallSpan_ - 1)(world_);
        // Between the two opening turns the panel could grey the knob: the stall comes before them.
        if (!knobs_.empty() && stallAt_ == 1) {
            stallAt_ = 0;
        }
    }
    if (played_++ == stallAt_ && stallSpan_ > 0) {
        return stall();
    }
    if (knobTurns_ < 2 && !knobs_.empty()) {
        // One knob turned up and then down (or down and then up), so that one of the two moves it
        // wherever it stands, in every knob mode: each drag is pressed a few pixels left of the
        // knob's middle (inside even a small knob or a one-line value box) and runs 40 to 80
        // pixels up and right, or down and left. Both pass the middle on its left: seen from there
        // the angle turns clockwise going up and anticlockwise going down (a knob that follows the
        // angle or its travel), as the pixels up and right count against those down and left (a
        // knob that follows the pointer straight), and a handle on a graph goes both ways on both
        // axes.
        if (knobTurns_ == 0) {
            // A person turns a knob the editor shows turnable (any of them when it shows none).
            std::vector<Point> usable;
            std::copy_if(knobs_.begin(), knobs_.end(), std::back_inserter(usable),
                         [&](const Point& p) { return !usable_ || usable_(p); });
            const std::vector<Point>& from = usable.empty() ? knobs_ : usable;
            const Point& knob = from[static_cast<size_t>(below(static_cast<int>(from.size())))];
            knobX_ = knob.x;
            knobY_ = knob.y;
            knobUpFirst_ = below(2) == 0;
        }
        const bool up = knobUpFirst_ == (knobTurns_ == 0);
        ++knobTurns_;
        const int distance = 40 + below(41);
        Action a;
        a.kind = Action::Kind::kDrag;
        a.x = std::clamp(knobX_ - 3, 0, width_ - 1);
        a.y = std::clamp(knobY_ + (up ? 2 : -2), 0, height_ - 1);
        a.x2 = std::clamp(knobX_ + (up ? 3 : -9), 0, width_ - 1);
        a.y2 = std::clamp(knobY_ + (up ? -distance : distance), 0, height_ - 1);
        lastX_ = a.x2;
        lastY_ = a.y2;
        return a;
    }
    // How often a person does each, out of the sum.
    struct Weight
    {
        Action::Kind kind;
        int weight;
    };
    static constexpr Weight kWeights[] = {
        {Action::Kind::kMove, 8},        {Action::Kind::kClick, 14}, {Action::Kind::kRightClick, 3},
        {Action::Kind::kDoubleClick, 8}, {Action::Kind::kDrag, 14},  {Action::Kind::kHold, 3},
        {Action::Kind::kWheel, 9},       {Action::Kind::kRest, 4},   {Action::Kind::kType, 5},
        {Action::Kind::kKey, 12},        {Action::Kind::kEnter, 14}};
    int total = 0;
    for (const Weight& w : kWeights) {
        total += w.weight;
    }
    int pick = below(total);
    Action a;
    for (const Weight& w : kWeights) {
        if (pick < w.weight) {
            a.kind = w.kind;
            break;
        }
        pick -= w.weight;
    }
    switch (a.kind) {
    case Action::Kind::kMove:
    case Action::Kind::kRightClick:
        pickPoint(a.x, a.y);
        break;
    case Action::Kind::kClick:
        // Mostly on a control a person knows.
        pickPoint(a.x, a.y, 50);
        break;
    case Action::Kind::kDoubleClick: {
        pickPoint(a.x, a.y, 60);
        // The second press on the same pixel, or 1 or 2 pixels off in any direction.
        const int off = below(3);
        const int dx = (below(3) - 1) * off;
        const int dy = (below(3) - 1) * off;
        a.x2 = std::clamp(a.x + (dx == 0 && dy == 0 ? off : dx), 0, width_ - 1);
        a.y2 = std::clamp(a.y + dy, 0, height_ - 1);
        break;
    }
    case Action::Kind::kDrag:
        // Mostly a knob a person knows, turned far or a little (a knob's whole range lies within
        // some 150 pixels).
        pickPoint(a.x, a.y, 60);
        a.x2 = std::clamp(a.x + below(301) - 150, 0, width_ - 1);
        a.y2 = std::clamp(a.y + below(301) - 150, 0, height_ - 1);
        break;
    case Action::Kind::kHold:
        pickPoint(a.x, a.y);
        a.amount = 100 + below(900);
        break;
    case Action::Kind::kWheel:
        pickPoint(a.x, a.y, 60);
        a.amount = below(2) ? 1 + below(4) : -1 - below(4);
        break;
    case Action::Kind::kRest:
        a.amount = 300 + below(1500);
        break;
    case Action::Kind::kType:
        a.text = pickText();
        break;
    case Action::Kind::kKey:
        a.text = keyNames()[static_cast<size_t>(below(static_cast<int>(keyNames().size())))];
        break;
    case Action::Kind::kEnter: {
        // Mostly at a field a person knows.
        pickPoint(a.x, a.y, 70);
        a.text = pickText();
        static const char* const kFinish[] = {"Return", "Return", "Escape", "Tab", "-"};
        a.finish = kFinish[below(5)];
        if (a.finish == "-") {
            a.finish.clear();
        }
        break;
    }
    case Action::Kind::kStall:
    case Action::Kind::kTurn:
        break; // never drawn with the person's weights
    }
    return a;
}

} // namespace lx62::vst3host::session
