// Part of the reference copy (see Channel_Strip.h here).
// The strip's own generator of 0..32767, in the form of the C library's rand: one per instance,
// so the audio path shares no generator and takes no lock.
#pragma once

#include <cstdint>

namespace ChannelStripReference {

// Used by one thread at a time (the host's processing thread).
class NoiseSource
{
public:
    int32_t next()
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int32_t>((state_ / 65536u) % 32768u);
    }

private:
    uint32_t state_ = 1;
};

} // namespace ChannelStripReference
