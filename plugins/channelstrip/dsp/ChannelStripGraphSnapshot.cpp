#include "plugins/channelstrip/dsp/ChannelStripGraphSnapshot.h"

#include "plugins/channelstrip/dsp/CompressorMath.h"

#include <algorithm>
#include <cmath>

double ChannelStripGraphSnapshot::eqResponseDb(double frequencyHz, int band) const
{
    const double f = std::min(frequencyHz, 0.48 * sampleRate);
    if (band >= 1 && band <= 3) {
        return CEqBandFilter::magnitudeDb(coefficients[band - 1], f, sampleRate);
    }
    return CEqBandFilter::magnitudeDb(coefficients[0], f, sampleRate) +
           CEqBandFilter::magnitudeDb(coefficients[1], f, sampleRate) +
           CEqBandFilter::magnitudeDb(coefficients[2], f, sampleRate);
}

double ChannelStripGraphSnapshot::transferCurveDb(double inputDb) const
{
    return CompressorMath::staticCurveDb(inputDb, threshold, ratioFactor, knee);
}

double ChannelStripGraphSnapshot::bandFrequency(int band) const
{
    return band >= 1 && band <= 3 ? frequency[band - 1] : -1.0;
}

double ChannelStripGraphSnapshot::bandGain(int band) const
{
    return band >= 1 && band <= 3 ? gain[band - 1] : -1.0;
}

void ChannelStripGraphExchange::publish()
{
    buffers_[back_].generation = ++generation_;
    back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex;
}

const ChannelStripGraphSnapshot& ChannelStripGraphExchange::latest()
{
    if (middle_.load(std::memory_order_relaxed) & kFresh) {
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    }
    return buffers_[front_];
}
