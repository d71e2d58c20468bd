#include "plugins/channelstrip/dsp/reference/BandFadeCurve.h"

#include <algorithm>
#include <cmath>

namespace ChannelStripReference {

BandFadeCurve::BandFadeCurve()
{
    weights_.reserve(static_cast<size_t>(std::ceil(kTabledSampleRate * 10.0 / 1000.0)));
    setSampleRate(44100.0);
}

void BandFadeCurve::setSampleRate(double sampleRate)
{
    span_ = sampleRate * 10.0 / 1000.0;
    length_ = static_cast<int32_t>(std::ceil(span_));
    tabled_ = std::min(length_, static_cast<int32_t>(weights_.capacity()));
    weights_.resize(static_cast<size_t>(tabled_));
    for (int32_t c = 0; c < tabled_; ++c) {
        weights_[static_cast<size_t>(c)] = compute(c);
    }
}

double BandFadeCurve::compute(int32_t counter) const
{
    return 1.0 / (1.0 + std::exp(-10.0 * (counter - span_ / 2.0) / span_));
}

} // namespace ChannelStripReference
