#include "plugins/channelstrip/dsp/reference/CSideChainHighPass.h"

namespace ChannelStripReference {

void CSideChainHighPass::processBlock(const double* in, double* out, int32_t count)
{
    if (!isFirstOrderOnly()) {
        for (int32_t i = 0; i < count; ++i) {
            out[i] = process(in[i]);
        }
        return;
    }
    const double b0 = fb0_;
    const double b1 = fb1_;
    const double a1 = fa1_;
    double x1 = fx1_;
    double y1 = fy1_;
    for (int32_t i = 0; i < count; ++i) {
        const double x = in[i];
        const double y = b0 * x + b1 * x1 + a1 * y1;
        x1 = x;
        y1 = y;
        out[i] = y;
    }
    fx1_ = x1;
    fy1_ = y1;
}

void CSideChainHighPass::processPair(CSideChainHighPass& left, CSideChainHighPass& right, const double* inL,
                                     const double* inR, double* outL, double* outR, int32_t count)
{
    if (!left.isFirstOrderOnly() || !right.isFirstOrderOnly()) {
        left.processBlock(inL, outL, count);
        right.processBlock(inR, outR, count);
        return;
    }
    const double b0l = left.fb0_, b1l = left.fb1_, a1l = left.fa1_;
    const double b0r = right.fb0_, b1r = right.fb1_, a1r = right.fa1_;
    double x1l = left.fx1_, y1l = left.fy1_;
    double x1r = right.fx1_, y1r = right.fy1_;
    for (int32_t i = 0; i < count; ++i) {
        const double xl = inL[i];
        const double xr = inR[i];
        const double yl = b0l * xl + b1l * x1l + a1l * y1l;
        const double yr = b0r * xr + b1r * x1r + a1r * y1r;
        x1l = xl;
        y1l = yl;
        x1r = xr;
        y1r = yr;
        outL[i] = yl;
        outR[i] = yr;
    }
    left.fx1_ = x1l;
    left.fy1_ = y1l;
    right.fx1_ = x1r;
    right.fy1_ = y1r;
}

} // namespace ChannelStripReference
