// The lead engine's audio path must not allocate: this program counts every allocation made while
// it processes, takes parameter changes, runs its silent path and is resumed at the same rate.
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(VstVintoraLeadAllocation, AudioPathAndParameterChangesAllocateNothing)
{
    for (double rate : {44100.0, 96000.0}) {
        VstVintoraLead engine;
        engine.setSampleRate(rate);
        std::vector<float> left(256);
        std::vector<float> right(256);
        float* channels[2] = {left.data(), right.data()};
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);

        AllocationCounter::arm();
        for (int32_t block = 0; block < static_cast<int32_t>(rate) * 3 / 256; ++block) {
            for (size_t n = 0; n < left.size(); ++n) {
                left[n] = noise(rng);
                right[n] = noise(rng);
            }
            // Every parameter, the cabinet ones too, now and then.
            const int32_t index = block % VstVintoraLead::kParameterCount;
            engine.setParameter(index, (block * 7) % 101);
            engine.setBypassMix(block % 40 < 20 ? 0.0 : 1.0);
            engine.setSmoothingActive(true);
            if (block % 25 == 0) {
                engine.processSilent(channels, channels, 256, 1);
            } else {
                engine.process(channels, channels, 256, 1);
            }
        }
        // A resume repeats the rate: the delay line keeps its buffer.
        engine.setSampleRate(rate);
        engine.reset();
        engine.process(channels, channels, 256, 0);
        EXPECT_EQ(AllocationCounter::disarm(), 0) << rate;
    }
}

} // namespace
