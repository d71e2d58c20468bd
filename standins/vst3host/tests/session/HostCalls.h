// The host's component-handler calls as `lx62-vst3host edit --calls` prints them, kept as a person's
// gestures: each begin has its end, no perform comes outside its gesture, no gesture performs the
// value it performed last again (each change reaches the host once), no gesture ends while the
// person does nothing (the controller's timer closing what an action left open; a whole gesture the
// editor sends by itself after the action, begun and ended at once, is none), and the last
// performed plain value of each parameter; with `--values`, the value of every parameter as the
// controller holds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lx62::vst3host::session {

class HostCalls
{
public:
    // One line of the host's output; lines that are no call are ignored.
    void take(const std::string& line);

    // While the person does nothing (between the checks after an action and the next action) a
    // gesture that ends is a fault: nothing the person did ended it.
    void personIdle(bool idle) { idle_ = idle; }

    // What went wrong since the last ask (a perform outside its gesture, a perform of the value the
    // gesture performed last, a second begin, an end without its begin, an end while the person did
    // nothing), each once.
    std::vector<std::string> takeFaults();
    // The parameters whose gesture is open.
    const std::set<uint32_t>& open() const { return open_; }
    // The values performed since the last ask (parameter, plain value), in order.
    std::vector<std::pair<uint32_t, double>> takePerforms();
    // The last performed plain value of each parameter.
    const std::map<uint32_t, double>& performed() const { return performed_; }
    // The last performed normalized value of each parameter, as printed, since the last forget.
    const std::map<uint32_t, double>& performedNormalized() const { return performedNormalized_; }
    void forgetNormalized() { performedNormalized_.clear(); }
    // Every parameter's plain value as the controller holds it (empty without `--values`).
    const std::map<uint32_t, double>& shown() const { return shown_; }
    int count() const { return count_; }

private:
    using Clock = std::chrono::steady_clock;
    std::set<uint32_t> open_;
    // The gestures that began while the person did nothing, and when.
    std::map<uint32_t, Clock::time_point> begunWhileIdle_;
    std::map<uint32_t, double> performed_;
    std::map<uint32_t, double> performedNormalized_;
    // The last normalized value performed in each open gesture, as printed.
    std::map<uint32_t, std::string> lastInGesture_;
    std::vector<std::pair<uint32_t, double>> performs_;
    std::map<uint32_t, double> shown_;
    bool idle_ = false;
    std::vector<std::string> faults_;
    int count_ = 0;
};

} // namespace lx62::vst3host::session
