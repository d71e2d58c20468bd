// The meters of a plug-in: one timed value ring per meter channel.
#pragma once

#include "sdk/kvp/ZTemplateVuBufferInfo.h"

#include <memory>

namespace Korvat {

// The rings are made at construction; afterwards nothing allocates or locks, since the DSP core
// writes on the audio thread. Writes and the block bracket come from one thread at a time;
// getCurrent may be read from any thread (the editor on the user-interface thread).
// Channel indices outside 0 .. channelCount() - 1 are ignored (getCurrent answers 0).
class ZVuBuffer
{
public:
    static constexpr int32 kRingSize = 256;
    using Ring = ZTemplateVuBufferInfo<float, kRingSize>;

    ZVuBuffer(int32 channels, float initial = 0.0f);
    ZVuBuffer(const ZVuBuffer&) = delete;
    ZVuBuffer& operator=(const ZVuBuffer&) = delete;

    virtual ~ZVuBuffer();
    virtual void write(int32 channel, float value, int32 sampleOffset);
    virtual float getCurrent(int32 channel) const;
    // Every later write of the block is stamped with its sample offset plus `offset`.
    virtual int32 setTimeOffset(int32 offset);
    // End of a block of `frames` samples: pending times move back by the block length, and the
    // values whose time has come become current.
    virtual int32 endBlock(int32 frames);
    virtual int32 advanceAll();
    virtual void reset(int32 channel, float value);
    virtual int32 resetAll(float value);
    virtual int32 channelCount() const { return channels; }

private:
    Ring* ring(int32 channel) const;

    int32 channels;
    std::unique_ptr<Ring[]> rings;
};

} // namespace Korvat
