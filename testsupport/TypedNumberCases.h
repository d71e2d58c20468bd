// One table of typed texts for every place a person types a number into a knob that shows the
// channel strip's Drive (0.00 to 10.00 in steps of 0.05): the plug-in editor's value field and the
// brand host's pane knob read each the same way. `mark` is the decimal mark of the person's locale
// the case runs under.
#pragma once

#include <cstdlib>
#include <string>

namespace lx62::testing {

struct TypedDriveCase
{
    const char* typed;
    char mark;
    int step; // -1: refused
};

inline constexpr TypedDriveCase kTypedDriveCases[] = {
    {"3.35", '.', 67},  {"10.01", '.', 200}, {"11", '.', 200},  {"3.333", '.', 67},  {"1e1", '.', 200},
    {" 2.5 ", '.', 50}, {"-1", '.', 0},      {"2,5", '.', -1},  {"2,5", ',', 50},    {"2.5", ',', 50},
    {"3,333", ',', 67}, {"2,5.0", ',', -1},  {"1,2,5", ',', -1}, {"abc", '.', -1},   {"nan", '.', -1},
};

// Runs the case under a locale that writes its decimal mark; restores the environment after.
class LocaleForMark
{
public:
    explicit LocaleForMark(char mark)
    {
        const char* previous = std::getenv("LC_ALL");
        hadPrevious_ = previous != nullptr;
        previous_ = hadPrevious_ ? previous : "";
        setenv("LC_ALL", mark == ',' ? "de_DE.UTF-8" : "C", 1);
    }
    ~LocaleForMark()
    {
        if (hadPrevious_) {
            setenv("LC_ALL", previous_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    LocaleForMark(const LocaleForMark&) = delete;
    LocaleForMark& operator=(const LocaleForMark&) = delete;

private:
    bool hadPrevious_ = false;
    std::string previous_;
};

} // namespace lx62::testing
