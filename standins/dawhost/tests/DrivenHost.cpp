#include "standins/dawhost/tests/DrivenHost.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace lx62::dawhost::testing {

bool DrivenHost::start(const std::string& program, const std::vector<std::string>& arguments)
{
    return process_.start(program, arguments);
}

bool DrivenHost::step(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : "\t") + word;
    }
    return process_.send(line);
}

size_t DrivenHost::count(const std::string& start) const
{
    return static_cast<size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

bool DrivenHost::waitFor(const std::string& start, size_t times, int patienceMs)
{
    while (count(start) < times) {
        const std::optional<std::string> line = process_.readLine(patienceMs);
        if (!line) {
            return false;
        }
        lines_.push_back(*line);
    }
    return true;
}

bool DrivenHost::showsValue(const std::string& owner, const std::string& control, int value, int patienceMs)
{
    const std::string wanted = " value " + std::to_string(value) + " ";
    return asksUntil(owner, control, patienceMs, [&](const std::string& line) {
        return line.find(wanted) != std::string::npos && !line.ends_with(kNotShown);
    });
}

std::string DrivenHost::shownText(const std::string& owner, const std::string& control, int value,
                                  int patienceMs)
{
    // control <what> <kind> value <value> "<text>"
    std::string text;
    const std::string wanted = " value " + std::to_string(value) + " \"";
    asksUntil(owner, control, patienceMs, [&](const std::string& line) {
        const size_t at = line.find(wanted);
        const size_t close = line.rfind('"');
        if (at == std::string::npos || line.ends_with(kNotShown) || close < at + wanted.size()) {
            return false;
        }
        text = line.substr(at + wanted.size(), close - at - wanted.size());
        return true;
    });
    return text;
}

bool DrivenHost::hides(const std::string& owner, const std::string& control, int patienceMs)
{
    return asksUntil(owner, control, patienceMs,
                     [](const std::string& line) { return line.ends_with(kNotShown); });
}

bool DrivenHost::asksUntil(const std::string& owner, const std::string& control, int patienceMs,
                           const std::function<bool(const std::string&)>& shows)
{
    const std::string what = control + " of " + owner;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    do {
        if (!step({"--show-at", "0", owner, control})) {
            return false;
        }
        // What it shows, or that it is not there (yet).
        std::optional<std::string> line;
        while ((line = process_.readLine(patienceMs))) {
            lines_.push_back(*line);
            if (line->starts_with("control " + what + " ") || *line == "no control " + what) {
                break;
            }
        }
        if (!line) {
            return false;
        }
        if (line->starts_with("control ") && shows(*line)) {
            return true;
        }
        // The next idle call of the host comes in some milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool DrivenHost::stepUntil(const std::vector<std::string>& words, const std::string& line)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!step(words)) {
            return false;
        }
        if (waitFor(line, 1, 2000)) {
            return true;
        }
    }
    return false;
}

std::string DrivenHost::log() const
{
    return lx62::kernel::testing::joinedLines(lines_);
}

} // namespace lx62::dawhost::testing
