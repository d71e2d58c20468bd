// What the device received from the host, message by message, for people and tests to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

namespace lx62::device {

// Used by one thread. Keeps the newest entries up to its capacity.
class ReceiveLog
{
public:
    explicit ReceiveLog(size_t capacity = 100000) : capacity_(capacity) {}

    // `note` is empty for a message the device handled, else why it was dropped.
    void add(std::span<const uint8_t> bytes, std::string note = {});
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // One line per entry, oldest first: the bytes in hexadecimal, then " ; <note>" when dropped.
    std::string text() const;

private:
    size_t capacity_;
    std::deque<std::string> entries_;
};

} // namespace lx62::device
