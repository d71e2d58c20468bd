#include "standins/dawhost/HostLog.h"

namespace lx62::dawhost {

void HostLog::add(std::string line)
{
    std::lock_guard<std::mutex> guard(lock);
    if (echo) {
        echo(line);
    }
    entries.push_back(std::move(line));
}

std::vector<std::string> HostLog::lines() const
{
    std::lock_guard<std::mutex> guard(lock);
    return entries;
}

size_t HostLog::count(const std::string& prefix) const
{
    std::lock_guard<std::mutex> guard(lock);
    size_t n = 0;
    for (const std::string& line : entries) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            ++n;
        }
    }
    return n;
}

void HostLog::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    entries.clear();
}

void HostLog::setEcho(std::function<void(const std::string&)> function)
{
    std::lock_guard<std::mutex> guard(lock);
    echo = std::move(function);
}

} // namespace lx62::dawhost
