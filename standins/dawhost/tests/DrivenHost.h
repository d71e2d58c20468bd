// lx62-dawhost driven as things happen: started with --follow and --steps-from-input, its log lines
// read as they come and its steps sent when the test is ready for them.
#pragma once

#include "platform/kernel/tests/ChildProcess.h"

#include <functional>
#include <string>
#include <vector>

namespace lx62::dawhost::testing {

// Lines lx62-dawhost logs as things happen: an input pane made, the device's entry gone.
inline constexpr const char* kPaneMade = "view ZelvaneInputHardwareAndTavorin7StyleMixer made";
inline constexpr const char* kDeviceRemoved = "device remove \"Audio Hardware Setup   \"";
// The channel strip's editor on Audio 1's insert, shown.
inline constexpr const char* kInsertTitle = "window ZelvaneVstEditor55 title \"Korvat LX62 Channel Strip 1\"";
// How long each replug leaves the device away once the host let it go.
inline constexpr int kReplugAwayMs[] = {0, 20, 50};

// Used by one thread.
class DrivenHost
{
public:
    // Starts `program` (lx62-dawhost, or a program that runs it such as env) with `arguments`, which
    // hold --follow, --run-for and --steps-from-input.
    bool start(const std::string& program, const std::vector<std::string>& arguments);
    lx62::kernel::testing::ChildProcess& process() { return process_; }

    // One timed option with its arguments (its time counted from when the host reads it).
    bool step(const std::vector<std::string>& words);
    // The lines read so far that start with `start`.
    size_t count(const std::string& start) const;
    // Reads until `times` lines start with `start`; false when a line takes longer than
    // `patienceMs` or the log ends.
    bool waitFor(const std::string& start, size_t times = 1, int patienceMs = 30000);
    // Asks what the control of the window or pane `owner` shows until it shows `value` (the host
    // acts on a person's change in its idle calls); false when it does not within `patienceMs`.
    // A pane's control its view does not lay out shows nothing.
    bool showsValue(const std::string& owner, const std::string& control, int value, int patienceMs = 10000);
    // The text the control shows once it shows `value` (what a person reads there); empty when it
    // does not within `patienceMs`.
    std::string shownText(const std::string& owner, const std::string& control, int value,
                          int patienceMs = 10000);
    // Asks the same until the pane's view does not lay the control out (a person does not see it).
    bool hides(const std::string& owner, const std::string& control, int patienceMs = 10000);
    // Asks the same step until a line starts with `line`, for windows that open once the device
    // has reported what they show; false when it never does.
    bool stepUntil(const std::vector<std::string>& words, const std::string& line);

    const std::vector<std::string>& lines() const { return lines_; }
    // The log read so far, for failure messages.
    std::string log() const;

private:
    static constexpr const char* kNotShown = " not shown";
    bool asksUntil(const std::string& owner, const std::string& control, int patienceMs,
                   const std::function<bool(const std::string&)>& shows);

    lx62::kernel::testing::ChildProcess process_;
    std::vector<std::string> lines_;
};

} // namespace lx62::dawhost::testing
