// Parameter store of an effect program that also hands audio blocks to its register file.
#pragma once

#include "plugins/reverb/dsp/CUpCalc.h"

// Threads as CUpCalc, except that the dspProcess family runs on the audio thread.
class CFxBase : public CUpCalc
{
public:
    using CUpCalc::CUpCalc;

    // Interleaved stereo doubles through the register file's program.
    virtual void dspProcess(const double* input, double* output, int32_t frames);
    virtual void dspProcessInt(const int32_t* input, int32_t* output, int32_t frames, int32_t channels);
};
