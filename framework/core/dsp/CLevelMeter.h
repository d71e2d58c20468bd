// Block peak meter with peak hold: the largest magnitude of each block, taken at once when it
// rises and approached by 8% of the distance per block when it falls.
#pragma once

#include <cstdint>

// Used by one thread at a time, the thread of the effect code that owns it (the audio thread).
class CLevelMeter
{
public:
    explicit CLevelMeter(double sampleRate);

    // Opens a block of n samples; the caller calls it before the first process().
    void beginBlock(int32_t n);
    // One sample; the block's last one updates output().
    void process(double x);
    // Clears the hold; output and the block peak keep their values.
    void reset();
    // Moves the hold towards v and answers it.
    double holdPeak(double v);

    // The held peak after the last complete block: what the plug-ins read.
    double output() const { return output_; }
    double held() const { return held_; }
    double peak() const { return peak_; }
    double sampleRate() const { return sampleRate_; }
    int32_t blockLength() const { return blockLength_; }
    int32_t countdown() const { return countdown_; }

private:
    static constexpr double kAttack = 1.0;
    static constexpr double kRelease = 0.08;

    double sampleRate_;
    int32_t blockLength_ = 0;
    int32_t countdown_ = 0;
    double peak_ = 0.0;
    double held_ = 0.0;
    double output_ = 0.0;
};
