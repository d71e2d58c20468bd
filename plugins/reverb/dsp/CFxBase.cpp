#include "plugins/reverb/dsp/CFxBase.h"

#include "plugins/reverb/dsp/CLogicalRegs.h"

void CFxBase::dspProcess(const double* input, double* output, int32_t frames)
{
    if (CLogicalRegs* regs = registers()) {
        regs->process(input, output, frames);
    }
}

void CFxBase::dspProcessInt(const int32_t* input, int32_t* output, int32_t frames, int32_t channels)
{
    if (CLogicalRegs* regs = registers()) {
        regs->processInt(input, output, frames, channels);
    }
}
