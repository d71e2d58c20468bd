// Cuts a byte stream from the device into system-exclusive messages, one chunk at a time.
#pragma once

#include "server/receive/MidiReceiveData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // Appends every message the chunk completes, in order.
    void feed(const uint8_t* bytes, size_t count, std::vector<MidiReceiveData>& complete);
    void reset() { openTail_.reset(); }

private:
    std::optional<MidiReceiveData> openTail_;
};

} // namespace lx62::server
