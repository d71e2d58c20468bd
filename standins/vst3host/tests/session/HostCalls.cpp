#include "standins/vst3host/tests/session/HostCalls.h"

#include <cstdlib>
#include <sstream>

namespace lx62::vst3host::session {

namespace {

// Well below the 2 s after which the controller closes a gesture left open.
constexpr auto kWholeGesture = std::chrono::milliseconds(1000);

} // namespace

void HostCalls::take(const std::string& line)
{
    std::istringstream words(line);
    std::string prefix, call;
    uint32_t id = 0;
    if (!(words >> prefix)) {
        return;
    }
    if (prefix == "value:") {
        double plain = 0.0;
        if (words >> id >> plain) {
            shown_[id] = plain;
        }
        return;
    }
    if (prefix != "call:" || !(words >> call >> id)) {
        return;
    }
    ++count_;
    const std::string which = " of parameter " + std::to_string(id);
    if (call == "beginEdit") {
        if (!open_.insert(id).second) {
            faults_.push_back("a second beginEdit" + which + " while its gesture is open");
        }
        lastInGesture_.erase(id);
        if (idle_) {
            begunWhileIdle_[id] = Clock::now();
        }
    } else if (call == "endEdit") {
        const auto begun = begunWhileIdle_.find(id);
        // A whole gesture the editor sent by itself after the action (a click's jump, sent once no
        // second press can make it a double-click) ends at once; one the controller's timer closes
        // has stayed open for its 2 s.
        const bool sentWhole = begun != begunWhileIdle_.end() && Clock::now() - begun->second < kWholeGesture;
        if (begun != begunWhileIdle_.end()) {
            begunWhileIdle_.erase(begun);
        }
        if (open_.erase(id) == 0) {
            faults_.push_back("an endEdit" + which + " without its beginEdit");
        } else if (idle_ && !sentWhole) {
            faults_.push_back("an endEdit" + which + " came while the person did nothing: the gesture stayed open "
                              "after the action until the controller's timer closed it");
        }
    } else if (call == "performEdit") {
        std::string normalized, word;
        double plain = 0.0;
        if (words >> normalized >> word >> plain && word == "plain") {
            performed_[id] = plain;
            performedNormalized_[id] = std::strtod(normalized.c_str(), nullptr);
            performs_.emplace_back(id, plain);
            // A change reaches the host once: the same value again in the gesture is a repeat.
            if (const auto last = lastInGesture_.find(id); last != lastInGesture_.end() && last->second == normalized) {
                faults_.push_back("a performEdit" + which + " repeated the value " + normalized +
                                  " it had just performed in the same gesture");
            }
            lastInGesture_[id] = normalized;
        }
        if (!open_.count(id)) {
            faults_.push_back("a performEdit" + which + " outside a gesture");
        }
    }
}

std::vector<std::pair<uint32_t, double>> HostCalls::takePerforms()
{
    std::vector<std::pair<uint32_t, double>> performs;
    performs.swap(performs_);
    return performs;
}

std::vector<std::string> HostCalls::takeFaults()
{
    std::vector<std::string> faults;
    faults.swap(faults_);
    return faults;
}

} // namespace lx62::vst3host::session
