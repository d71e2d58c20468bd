#include "framework/core/dsp/CLevelMeter.h"

#include <cmath>
#include <limits>

CLevelMeter::CLevelMeter(double sampleRate) : sampleRate_(sampleRate) {}

void CLevelMeter::beginBlock(int32_t n)
{
    blockLength_ = n;
    countdown_ = n;
    peak_ = 0.0;
}

void CLevelMeter::process(double x)
{
    const double m = std::fabs(x);
    if (m > peak_) {
        peak_ = m;
    }
    // Past its end a block never completes; the count stops at its lower limit instead of wrapping.
    if (countdown_ > std::numeric_limits<int32_t>::min()) {
        --countdown_;
        if (countdown_ == 0) {
            output_ = holdPeak(peak_);
        }
    }
}

void CLevelMeter::reset()
{
    held_ = 0.0;
}

double CLevelMeter::holdPeak(double v)
{
    const double coefficient = v > held_ ? kAttack : kRelease;
    held_ = held_ + (v - held_) * coefficient;
    return held_;
}
