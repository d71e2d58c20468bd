// One reverb type's energy-decay picture: a measured envelope stretched in time to the current
// Reverb Time, Room Size and Decay, and the way back from a handle's time to a parameter step.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A measured envelope at 44.1 kHz: a linear build-up, then segments of 4000 samples, each an
// amplitude with a log-slope per sample.
struct ReverbBuildUp
{
    int32_t length; // samples
    double rise;    // per sample
};

struct ReverbSegment
{
    int32_t amplitude;
    double logSlope; // per sample
};

struct ReverbEnvelope
{
    ReverbBuildUp buildUp;
    std::span<const ReverbSegment> segments;
};

extern const ReverbEnvelope kHallEnvelope;
extern const ReverbEnvelope kRoomEnvelope;
extern const ReverbEnvelope kPlateEnvelope;

// Used by one thread (the editor's). Times in ms; bands 0 (100 Hz), 1 (1 kHz), 2 (10 kHz).
class CReverbDecayCurve
{
public:
    static constexpr int32_t kBandCount = 3;

    // Builds the per-millisecond table (allocation failures propagate).
    void setEnvelope(const ReverbEnvelope& envelope);
    void computeBuildUpTime();
    void computeTailSlope();
    void setReference(int16_t type, int16_t roomSize, int16_t step);
    void setReferenceDecay(int16_t decay);

    void setReverbTime(int16_t step);
    void setRoomSize(int16_t step);
    void setDecay(int16_t step);
    void setHighRatio(int16_t step) { highRatio_ = step; }
    void setLowRatio(int16_t step) { lowRatio_ = step; }
    void setInitialDelay(float ms) { initialDelay_ = ms; }
    // A band's level factor from the shelves; not above zero counts as the smallest level.
    void setBandGain(int32_t band, float gain);
    void updateMapping();

    // 20·log10 of the envelope at the millisecond.
    float levelDbAt(int32_t ms) const;
    // dB at t ms after the initial delay.
    float valueAt(int32_t band, float t) const;
    int32_t tableLength() const { return static_cast<int32_t>(table_.size()); }
    float tableAt(int32_t ms) const { return table_.at(static_cast<size_t>(ms)); }
    float buildUpTime() const { return buildUpTime_; }
    float tailSlope() const { return tailSlope_; }
    float breakpoint() const { return breakpoint_; }
    float reverbTimeMs() const;

    // Handle positions on the time axis.
    float getInitialDelay() const { return initialDelay_; }
    float peakTime() const;
    float reverbEndTime() const;
    float roomSizeTime() const;
    float highRatioTime() const;
    float lowRatioTime() const;

    // Steps of handle positions; a position at or before the initial delay gives the range minimum.
    int32_t reverbTimeStepAt(float x) const;
    int32_t roomSizeStepAt(float x) const;
    int32_t decayStepAt(float x) const;
    int32_t initialDelayStepAt(float x) const;
    int32_t highRatioStepAt(float x) const;
    int32_t lowRatioStepAt(float x) const;
    float roomSizeAt(float x) const;
    float highRatioAt(float x) const;
    float lowRatioAt(float x) const;

private:
    // The envelope's level at a sample.
    double levelAt(int32_t sample) const;

    std::vector<float> table_;
    ReverbEnvelope envelope_{};
    double sampleRate_ = 44100.0;
    float buildUpTime_ = 0.0f;
    float buildUpScale_ = 1.0f;
    float slopes_[kBandCount] = {1.0f, 1.0f, 1.0f};
    float offsets_[kBandCount] = {};
    float breakpoint_ = 0.0f;
    float tailSlope_ = 0.0f;
    float initialDelay_ = 0.0f;
    int16_t reverbTime_ = 0;
    int16_t roomSize_ = 0;
    int16_t decay_ = 0;
    int16_t highRatio_ = 10;
    int16_t lowRatio_ = 10;
    float referenceTime_ = 1.0f;
    float buildUpRatio_ = 0.0f;
    int16_t type_ = 0;
    int16_t referenceStep_ = 0;
    int16_t referenceRoomSize_ = 0;
    int16_t referenceDecay_ = 0;
    float bandGains_[kBandCount] = {1.0f, 1.0f, 1.0f};
};
