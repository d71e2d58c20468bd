// Cuts a byte stream from the device into system-exclusive messages, one chunk at a time.
#pragma once

#include "protocol/SysExCodec.h"
#include "server/receive/MidiReceiveData.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lx62::server {

// Used by one thread at a time. A message that began in one chunk is completed by a later one; a
// new 0xF0 drops an unfinished message; bytes before the first 0xF0 end up in a message that does
// not start with 0xF0, which dispatch drops.
class MidiFramer
{
public:
    // An unfinished message longer than any the device sends is dropped rather than kept growing.
    static constexpr size_t kMaxMessageSize = 64 * 1024;

    // Calls `take(std::span<const uint8_t>)` with every message the chunk completes, in order. The
    // span holds only during the call: it shows the chunk itself, or the kept tail of a message
    // that began earlier, whose room is reused for the next.
    template <typename Take> void feed(const uint8_t* bytes, size_t count, Take&& take);
    // Appends every message the chunk completes, in order.
    void feed(const uint8_t* bytes, size_t count, std::vector<MidiReceiveData>& complete);
    void reset()
    {
        tail_.clear();
        open_ = false;
    }

private:
    std::vector<uint8_t> tail_;
    bool open_ = false;
};

template <typename Take> void MidiFramer::feed(const uint8_t* bytes, size_t count, Take&& take)
{
    namespace sysex = lx62::protocol::sysex;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == sysex::kStart) {
            reset();
            start = i;
        } else if (bytes[i] == sysex::kEnd) {
            if (open_) {
                tail_.insert(tail_.end(), bytes + start, bytes + i + 1);
                take(std::span<const uint8_t>(tail_));
                reset();
            } else {
                take(std::span<const uint8_t>(bytes + start, i + 1 - start));
            }
            start = i + 1;
        }
    }
    if (start < count) {
        open_ = true;
        tail_.insert(tail_.end(), bytes + start, bytes + count);
        if (tail_.size() > kMaxMessageSize)
            reset();
    }
}

} // namespace lx62::server
