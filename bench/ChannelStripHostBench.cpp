// The channel strip as a host runs it: stereo and mono, the factory program and a typical setting
// (threshold -24 dB, ratio 4:1, low, mid and high at +6 dB), parameters set once. With
// --side-by-side the strip as it was before the speed work runs interleaved with the current one.
#include "bench/HostBench.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZProcessData.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/dsp/reference/Channel_Strip.h"

#include <array>

namespace {

using Program = std::array<float, kCsParameterCount>;

// The factory program "Init1".
constexpr Program kInit1 = {100, 221, 164, 120, 1,  100, 100, 60, 180, 20, 112,
                            180, 84,  180, 20,  32, 180, 180, 0,  0,   0,  0};

// Drive step 120 with offset step 100: -24 dB; ratio index 60: 4:1; gain step 240: +6 dB.
Program typical()
{
    Program p = kInit1;
    p[kCsDrive] = 120;
    p[kCsThresholdOffset] = 100;
    p[kCsRatio] = 60;
    p[kCsLowGain] = 240;
    p[kCsMidGain] = 240;
    p[kCsHighGain] = 240;
    return p;
}

template <typename Strip, typename Layout> class HostedStrip : public hostbench::HostedCore
{
public:
    HostedStrip(Layout layout, int32_t channels, const Program& program)
        : strip_(&effect_, layout), channels_(channels)
    {
        effect_.createMeterBuffer(3);
        strip_.setSampleRateOld(hostbench::kSampleRate);
        for (int32_t i = 0; i < kCsParameterCount; ++i) {
            strip_.setParameterOld(i, program[static_cast<size_t>(i)]);
        }
    }

    void process(float** inputs, float** outputs, int32_t frames) override
    {
        ZProcessData data{kZProcessRealtime, kZSample32, inputs, outputs, nullptr, channels_,
                          channels_,         0,          frames, 0,       0,       nullptr};
        strip_.process(&data);
    }

private:
    ZOldEffect effect_{nullptr};
    Strip strip_;
    int32_t channels_;
};

hostbench::Case makeCase(bool stereo, const char* setting, const Program& program)
{
    const int32_t channels = stereo ? 2 : 1;
    hostbench::Case c;
    c.name = std::string(stereo ? "stereo " : "mono ") + setting;
    c.current = [=](int32_t) {
        return std::make_unique<HostedStrip<Channel_Strip, ChannelStripLayout>>(
            stereo ? ChannelStripLayout::Stereo : ChannelStripLayout::Mono, channels, program);
    };
    c.reference = [=](int32_t) {
        using Reference = ChannelStripReference::Channel_Strip;
        using Layout = ChannelStripReference::ChannelStripLayout;
        return std::make_unique<HostedStrip<Reference, Layout>>(stereo ? Layout::Stereo : Layout::Mono,
                                                                channels, program);
    };
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<hostbench::Case> cases = {
        makeCase(true, "default", kInit1), makeCase(true, "typical", typical()),
        makeCase(false, "default", kInit1), makeCase(false, "typical", typical())};
    return hostbench::runCases(argc, argv, "channel strip", cases);
}
