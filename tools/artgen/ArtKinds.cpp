#include "tools/artgen/ArtKinds.h"

#include <algorithm>
#include <string_view>

namespace lx62::artgen {

namespace {

struct StateName
{
    std::string_view name;
    State state;
};

constexpr StateName kStateNames[] = {
    {"normal", State::Normal},
    {"checked", State::Checked},
    {"pressed", State::Pressed},
    {"disabled", State::Disabled},
    {"highlight", State::Highlight},
    {"inactive", State::Inactive},
    {"off", State::Off},
    {"on", State::On},
    {"active", State::Active},
};

} // namespace

// The looks of the frames, top to bottom: the `states` argument (comma-separated names), or the
// kind's default for the frame count.
StateList readStates(ArtArgs& args, const ArtRow& row, const StateList& allowed,
                     const std::vector<StateList>& defaults)
{
    StateList states;
    const std::string given = args.text("states");
    if (given.empty()) {
        if (row.frames > static_cast<int>(defaults.size())) {
            args.fail("kind \"" + row.kind + "\" needs a states=... argument for " +
                      std::to_string(row.frames) + " frames");
            return StateList(row.frames, allowed.front());
        }
        return defaults[row.frames - 1];
    }
    size_t start = 0;
    while (start <= given.size()) {
        const size_t comma = std::min(given.find(',', start), given.size());
        const std::string_view name = std::string_view(given).substr(start, comma - start);
        const auto* known = std::find_if(std::begin(kStateNames), std::end(kStateNames),
                                         [&](const StateName& s) { return s.name == name; });
        if (known == std::end(kStateNames) ||
            std::find(allowed.begin(), allowed.end(), known->state) == allowed.end()) {
            args.fail("state \"" + std::string(name) + "\" is not one of kind \"" + row.kind + "\"");
            return StateList(row.frames, allowed.front());
        }
        states.push_back(known->state);
        start = comma + 1;
    }
    if (static_cast<int>(states.size()) != row.frames) {
        args.fail("states=... names " + std::to_string(states.size()) + " looks for " +
                  std::to_string(row.frames) + " frames");
        return StateList(row.frames, allowed.front());
    }
    return states;
}

} // namespace lx62::artgen
