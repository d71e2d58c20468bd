#include "plugins/guitaramp/dsp/AmpSmoother.h"

#include <cmath>

namespace AmpDsp {

void initSmoother(double fs, double f, double minStep, Smoother& s)
{
    const double pi = 4.0 * std::atan2(1.0, 1.0);
    s.k = 1.0 - std::exp(-2.0 * pi * f / fs);
    s.minStep = minStep;
    s.current = s.target;
}

} // namespace AmpDsp
