// The side chain's first-order high-pass: the framework's IIR filter, run a block at a time with
// its running values in registers.
#pragma once

#include "framework/core/dsp/CIirFilter.h"
#include "plugins/channelstrip/dsp/CEqBandFilter.h"

#include <cstdint>

// Used by one thread at a time (the host's processing thread).
class CSideChainHighPass : public CIirFilter
{
public:
    // out[i] = process(in[i]) for every sample of the block.
    void processBlock(const double* in, double* out, int32_t count);
    // Two filters over two blocks side by side, each with its own arithmetic unchanged.
    static void processPair(CSideChainHighPass& left, CSideChainHighPass& right, const double* inL,
                            const double* inR, double* outL, double* outR, int32_t count);

    // The peaking band after this filter over a block (see CEqBandFilter::processSteadyAfter), when
    // the filter is first-order only and the band steady; false, with nothing done, otherwise.
    bool processWithBand(CEqBandFilter& band, const BandFadeCurve& fade, const double* in, double* out,
                         int32_t count);
    static bool processPairWithBand(CSideChainHighPass& left, CSideChainHighPass& right, CEqBandFilter& bandL,
                                    CEqBandFilter& bandR, const BandFadeCurve& fade, const double* inL,
                                    const double* inR, double* outL, double* outR, int32_t count);

    // The filter as its one first-order section, when it is that alone, and its running values
    // handed back after a caller ran that section in a loop of its own.
    bool isFirstOrderOnly() const { return sections2_ == 0 && odd_ == 1; }
    CEqBandFilter::FirstOrder firstOrder() const { return {fb0_, fb1_, fa1_, fx1_, fy1_}; }
    void keepState(const CEqBandFilter::FirstOrder& f)
    {
        fx1_ = f.x1;
        fy1_ = f.y1;
    }
};
