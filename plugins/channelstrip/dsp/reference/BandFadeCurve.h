// Part of the reference copy (see Channel_Strip.h here).
// The logistic cross-fade of a band redesign: w(c) = 1 / (1 + e^(-10 (c - N/2) / N)) over the
// N = 10 ms of samples at the current rate, tabled so the audio path takes no exponential.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ChannelStripReference {

// Set up on the host's processing thread (sample-rate changes) and read by the band filters on
// the same thread.
class BandFadeCurve
{
public:
    // Room for the table of rates up to this one is taken at construction; faster rates compute
    // the weights beyond the table as they go, so a rate change never allocates.
    static constexpr double kTabledSampleRate = 384000.0;

    BandFadeCurve();

    // A positive rate of at most a few MHz (the strip checks it).
    void setSampleRate(double sampleRate);

    // N: 10 ms of samples (not rounded).
    double span() const { return span_; }
    // Samples of one fade: the counts c with c < N.
    int32_t length() const { return length_; }
    double weight(int32_t counter) const
    {
        return counter < tabled_ ? weights_[static_cast<size_t>(counter)] : compute(counter);
    }

private:
    double compute(int32_t counter) const;

    double span_ = 0.0;
    int32_t length_ = 0;
    int32_t tabled_ = 0;
    std::vector<double> weights_;
};

} // namespace ChannelStripReference
