// What the editor's graphs show of the DSP core, as one consistent copy: the band settings, the
// designed (never the fading) coefficients of the three EQ bands and the static curve's
// settings. The core hands a new copy over whenever one of them changes; the GUI thread takes
// the latest whole copy, so it never reads values the processing thread is writing.
#pragma once

#include "plugins/channelstrip/dsp/CEqBandFilter.h"

#include <atomic>
#include <cstdint>

struct ChannelStripGraphSnapshot
{
    // Counts the hand-overs; a graph recomputes only when it moved on.
    uint32_t generation = 0;
    double sampleRate = 44100.0;
    // Index 0 low, 1 mid, 2 high.
    CEqBandFilter::Coefficients coefficients[3];
    double frequency[3] = {100.0, 200.0, 200.0};
    double gain[3] = {0.0, 0.0, 0.0};
    double threshold = 0.0;
    double ratioFactor = 0.0;
    int32_t knee = 1;

    // Band 1 low, 2 mid, 3 high; any other band the whole EQ. Frequencies above 0.48 fs count
    // as 0.48 fs.
    double eqResponseDb(double frequencyHz, int band) const;
    // Output level in dB of the static curve (without make-up) for an input level in dB.
    double transferCurveDb(double inputDb) const;
    // Band 1 low, 2 mid, 3 high; -1 for any other band.
    double bandFrequency(int band) const;
    double bandGain(int band) const;
};

// A triple buffer: one writer (the thread that sets the core's parameters, never two at once)
// fills the back copy and swaps it in; one reader (the GUI thread) swaps in the newest copy when
// there is one. Neither waits for the other, and neither allocates.
class ChannelStripGraphExchange
{
public:
    // Writer: the copy to fill, then publish().
    ChannelStripGraphSnapshot& back() { return buffers_[back_]; }
    void publish();
    // Reader: the newest copy handed over.
    const ChannelStripGraphSnapshot& latest();

private:
    static constexpr uint32_t kFresh = 4;
    static constexpr uint32_t kIndex = 3;

    ChannelStripGraphSnapshot buffers_[3];
    uint32_t back_ = 0;
    uint32_t front_ = 1;
    std::atomic<uint32_t> middle_{2};
    uint32_t generation_ = 0;
};
