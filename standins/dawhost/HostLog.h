// What the stand-in brand host saw: one line per registration, removal and notable answer.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lx62::dawhost {

// Any thread.
class HostLog
{
public:
    void add(std::string line);
    std::vector<std::string> lines() const;
    // Lines that start with `prefix`.
    size_t count(const std::string& prefix) const;
    void clear();
    // Every line added from now on is also handed to `echo` (under the log's lock, in order).
    void setEcho(std::function<void(const std::string&)> echo);

private:
    mutable std::mutex lock;
    std::vector<std::string> entries;
    std::function<void(const std::string&)> echo;
};

} // namespace lx62::dawhost
