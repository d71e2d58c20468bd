// What the stand-in brand host saw: one line per registration, removal and notable answer.
#pragma once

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

private:
    mutable std::mutex lock;
    std::vector<std::string> entries;
};

} // namespace lx62::dawhost
