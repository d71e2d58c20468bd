// After warm-up, processing, parameter changes, rate changes and suspend allocate nothing.
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

using namespace chstriptest;

namespace {

TEST(Channel_StripAllocation, AudioPathAllocatesNothing)
{
    for (ChannelStripLayout layout : {ChannelStripLayout::Stereo, ChannelStripLayout::Mono}) {
        MeterRecordingEffect effect;
        effect.pushed.reserve(100000);
        effect.reset.reserve(100);
        for (int32_t m = 0; m < 3; ++m) {
            effect.last[m] = 0.0f;
        }
        Channel_Strip strip(&effect, layout);
        strip.setSampleRateOld(48000.0);
        applyProgram(strip, kInit1);
        std::vector<float> left = sine(440.0, 0.5, 48000.0, 256), right = sine(660.0, 0.5, 48000.0, 256);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {left.data(), right.data()};
        ZProcessData data{
            kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 256, 0, 0, nullptr};
        strip.process(&data); // warm-up

        AllocationCounter::arm();
        for (int block = 0; block < 200; ++block) {
            strip.setParameterOld(kCsMidGain, static_cast<float>(block % 361));
            strip.setParameterOld(kCsSideChainFrequency, static_cast<float>(block % 125));
            strip.setParameterOld(kCsRatio, static_cast<float>(block % 121));
            strip.process(&data);
            strip.processReplacing(inputs, outputs, 256);
            if (block % 50 == 0) {
                strip.setSampleRateOld(block % 100 == 0 ? 96000.0 : 44100.0);
                strip.suspendOld();
            }
        }
        const int64_t allocations = AllocationCounter::disarm();
        EXPECT_EQ(allocations, 0);
    }
}

} // namespace
