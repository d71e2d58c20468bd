// The host's component-handler calls as `lx62-vst3host edit --calls` prints them, kept as a person's
// gestures: each begin has its end, no perform comes outside its gesture, and the last performed
// plain value of each parameter.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lx62::vst3host::session {

class HostCalls
{
public:
    // One line of the host's output; lines that are no call are ignored.
    void take(const std::string& line);

    // What went wrong since the last ask (a perform outside its gesture, a second begin, an end
    // without its begin), each once.
    std::vector<std::string> takeFaults();
    // The parameters whose gesture is open.
    const std::set<uint32_t>& open() const { return open_; }
    // The last performed plain value of each parameter.
    const std::map<uint32_t, double>& performed() const { return performed_; }
    int count() const { return count_; }

private:
    std::set<uint32_t> open_;
    std::map<uint32_t, double> performed_;
    std::vector<std::string> faults_;
    int count_ = 0;
};

} // namespace lx62::vst3host::session
