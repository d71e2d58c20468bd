// Part of the reference copy (see Channel_Strip.h here).
// The side chain's first-order high-pass: the framework's IIR filter, run a block at a time with
// its running values in registers.
#pragma once

#include "framework/core/dsp/CIirFilter.h"

#include <cstdint>

namespace ChannelStripReference {

// Used by one thread at a time (the host's processing thread).
class CSideChainHighPass : public CIirFilter
{
public:
    // out[i] = process(in[i]) for every sample of the block.
    void processBlock(const double* in, double* out, int32_t count);
    // Two filters over two blocks side by side, each with its own arithmetic unchanged.
    static void processPair(CSideChainHighPass& left, CSideChainHighPass& right, const double* inL,
                            const double* inR, double* outL, double* outR, int32_t count);

private:
    bool isFirstOrderOnly() const { return sections2_ == 0 && odd_ == 1; }
};

} // namespace ChannelStripReference
