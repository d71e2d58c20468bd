// The channel strip's DSP core: feed-forward compressor with side-chain EQ, total gain,
// three-band EQ and the main bypass cross-fade, with gain-reduction and level meters. It also
// answers the editor's graphs: EQ response, static transfer curve and band values.
#pragma once

#include "framework/core/dsp/CLevelMeter.h"
#include "framework/core/effect/ZOldPluginCore.h"
#include "plugins/channelstrip/dsp/BandFadeCurve.h"
#include "plugins/channelstrip/dsp/CEqBandFilter.h"
#include "plugins/channelstrip/dsp/CSideChainHighPass.h"
#include "plugins/channelstrip/dsp/ChannelStripGraphSnapshot.h"
#include "plugins/channelstrip/dsp/CompressorMath.h"
#include "plugins/channelstrip/dsp/NoiseSource.h"

#include <atomic>
#include <cstdint>

// The stereo build runs two channels with one linked detector; the mono build one channel.
enum class ChannelStripLayout : int32_t
{
    Mono = 0,
    Stereo = 1,
};

// Band numbers of the graph queries and of getBandFilter.
enum ChannelStripBand : int16_t
{
    kCsBandSideChain = 0,
    kCsBandLow = 1,
    kCsBandMid = 2,
    kCsBandHigh = 3,
};

// Host's processing thread: processing, parameters, sample rate and suspend (the framework never
// overlaps them). GUI thread: getEqResponse, transferCurve, getBandFrequency, getBandGain; they
// read only values published through relaxed atomics, so a reading taken during a redesign is
// refreshed at the next redraw. No locks, and nothing after construction allocates.
class Channel_Strip : public ZOldPluginCore
{
public:
    Channel_Strip(ZEffect* effect, ChannelStripLayout layout);
    ~Channel_Strip() override;

    // The channels the hub negotiated, at most the build's.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // 999 for samples other than 32-bit float; applies the queued changes first in offline mode.
    int32_t process(ZProcessData* data) override;
    // The strip keeps processing in the host's bypass: its own Bypass parameter fades instead.
    int32_t processBypassed(ZProcessData* data) override;
    // Plain values are integer steps; a non-finite value is ignored and a step outside the
    // parameter's range is limited to it, so no value outside the laws reaches a filter.
    void setParameterOld(int32_t index, float plain) override;
    // A rate that is not finite or outside 1 kHz .. 10 MHz is ignored.
    void setSampleRateOld(double sampleRate) override;
    // Resets the meters.
    void suspendOld() override;
    // Magnitude in dB of band 1 (low), 2 (mid) or 3 (high), or of the whole EQ for any other band;
    // frequencies above 0.48 fs count as 0.48 fs.
    virtual double getEqResponse(double frequency, int16_t band) const;

    // Output level in dB of the static curve for an input level in dB.
    double transferCurve(double inputDb) const;
    // Band 1 low, 2 mid, 3 high; -1 for any other band.
    double getBandFrequency(int16_t band) const;
    double getBandGain(int16_t band) const;

    // Processes min(usable inputs, usable outputs, the build's channels) channels, where the
    // usable channels are the leading non-null buffers; further outputs are cleared. Inputs and
    // outputs may be the same buffers.
    void processBlock(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                      int32_t frames);

    ChannelStripLayout getLayout() const { return layout_; }
    int32_t getMeterCount() const { return layout_ == ChannelStripLayout::Stereo ? 3 : 2; }
    double getSampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    double getEffectiveThreshold() const { return effectiveThreshold_.load(std::memory_order_relaxed); }
    double getRatioFactorTarget() const { return ratioFactorTarget_.load(std::memory_order_relaxed); }
    int32_t getKnee() const { return knee_.load(std::memory_order_relaxed); }
    double getMakeupTarget() const { return makeupTarget_; }
    double getAttackPerSample() const { return attackPerSample_; }
    double getReleasePerSample() const { return releasePerSample_; }
    // GUI thread (one reader): the newest consistent copy of what the graphs show. The copy stays
    // valid until the next call.
    const ChannelStripGraphSnapshot& graphSnapshot() const { return graphs_.latest(); }
    // Side chain (0), low, mid or high filter of channel 0 or 1.
    const CEqBandFilter& getBandFilter(int16_t band, int32_t channel) const;

private:
    struct ShelfBand
    {
        std::atomic<double> gain;
        std::atomic<double> frequency;
        double slopeExponent;
        double referenceGain;
    };
    struct PeakBand
    {
        std::atomic<double> gain;
        std::atomic<double> frequency;
        std::atomic<double> q;
        double qExponent;
        double referenceGain;
    };
    struct BlockPeaks
    {
        double smallestGain;
        double left;
        double right;
    };

    // What a block carries on from the one before (smoothed values, envelope, last gain, noise),
    // and the constants and targets it runs with.
    struct RunningValues
    {
        double makeup;
        double ratio;
        double totalGain;
        double bypass;
        double envelope;
        double gain;
        double gainLeft;
        double gainRight;
        NoiseSource noise;
    };
    struct BlockTargets
    {
        double smoothing;
        double thresholdScale;
        CompressorMath::EnvelopeTiming timing;
        double ratio;
        double makeup;
        double totalGain;
        double bypass;
    };
    RunningValues runningValues() const;
    void keepRunningValues(const RunningValues& values);
    BlockTargets blockTargets() const;

    template <bool Stereo>
    BlockPeaks runSamples(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // The leading whole chunks of a block with its stages overlapped, while compressor and
    // equalizer are on and no band fades; answers the frames it ran (0 when it cannot) and adds
    // their peaks.
    template <bool Stereo>
    int32_t runStaged(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                      BlockPeaks& peaks);
    template <bool Stereo, int32_t Knee>
    int32_t runStagedWith(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                          BlockPeaks& peaks);
    void publishMeters(bool right);

    void updateTimeConstants();
    void updateThreshold();
    void updateMakeup();
    void setEffectiveThreshold(double threshold);
    void redesignLow();
    void redesignMid();
    void redesignHigh();
    void redesignSideChain();
    // Hands the graphs a new copy of the band settings, designed coefficients and curve settings.
    void publishGraphs();
    int32_t buildChannels() const { return layout_ == ChannelStripLayout::Stereo ? 2 : 1; }

    const ChannelStripLayout layout_;
    std::atomic<double> sampleRate_{44100.0};
    CEqBandFilter low_[2];
    CEqBandFilter mid_[2];
    CEqBandFilter high_[2];
    ShelfBand lowBand_{{0.0}, {100.0}, 0.32, 18.0};
    PeakBand midBand_{{0.0}, {200.0}, {1.0}, 0.70, 18.0};
    ShelfBand highBand_{{0.0}, {200.0}, 0.32, 18.0};
    double totalGainTarget_ = 1.0;
    double totalGainCurrent_ = 1.0;
    CSideChainHighPass sideChainHighPass_[2];
    CEqBandFilter sideChainPeak_[2];
    double bypassTarget_ = 0.0;
    double smoothing_;
    // Levels and gains four at a time (the processor has 256-bit vectors).
    const bool wideVectors_;
    double bypassCurrent_ = 0.0;
    CLevelMeter gainReductionMeter_{44100.0};
    CLevelMeter levelMeter_[2] = {CLevelMeter(44100.0), CLevelMeter(44100.0)};
    std::atomic<int32_t> knee_{CompressorMath::kKneeMiddle};
    double attackAt44k_ = 0.0;
    double attackPerSample_ = 0.0;
    double releaseAt44k_ = 0.0;
    double releasePerSample_ = 0.0;
    double driveThreshold_ = 0.0;
    std::atomic<double> effectiveThreshold_{0.0};
    std::atomic<double> ratioFactorTarget_{0.0};
    double sideChainCutoff_ = 10.0;
    double thresholdOffset_ = 0.0;
    double makeupTarget_ = 1.0;
    double makeupCurrent_ = 0.0;
    double makeupAmount_ = 0.5;
    PeakBand sideChainBand_{{0.0}, {200.0}, {1.0}, 0.70, 18.0};
    double ratioFactorCurrent_ = 0.0;
    int16_t equalizerBypass_ = 0;
    int16_t compressorBypass_ = 0;
    double envelope_ = CompressorMath::kEnvelopeFloor;
    double lastGain_ = 1.0;
    double lastGainLeft_ = 0.0;
    double lastGainRight_ = 0.0;

    // Derived on parameter and rate changes so that the per-sample path neither divides nor
    // takes roots.
    double thresholdScale_ = 1.0; // 1 / 10^(T/20)
    CompressorMath::EnvelopeTiming envelopeTiming_;
    BandFadeCurve fade_;
    NoiseSource noise_;
    mutable ChannelStripGraphExchange graphs_;
};
