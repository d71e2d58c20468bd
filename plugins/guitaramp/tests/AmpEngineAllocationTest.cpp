// The engines' audio path must not allocate: this program counts every allocation made while
// they process, take parameter changes, run their silent path and are resumed at the same rate.
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/guitaramp/dsp/VstVintoraClean.h"
#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"
#include "plugins/guitaramp/dsp/VstVintoraDrive.h"
#include "plugins/guitaramp/dsp/VstVintoraLead.h"
#include "plugins/guitaramp/tests/VintoraTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(vintoraModel(kVintoraLead));
}

namespace {

template <typename Engine> class AmpEngineAllocation : public ::testing::Test
{
};

using Engines = ::testing::Types<VstVintoraLead, VstVintoraCrunch, VstVintoraClean, VstVintoraDrive>;
TYPED_TEST_SUITE(AmpEngineAllocation, Engines);

TYPED_TEST(AmpEngineAllocation, AudioPathAndParameterChangesAllocateNothing)
{
    for (double rate : {44100.0, 96000.0}) {
        TypeParam engine;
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
            // Every parameter, the cabinet and trim ones too, now and then.
            const int32_t index = block % TypeParam::kParameterCount;
            engine.setParameter(index, (block * 7) % 101);
            engine.setBypassMix(block % 40 < 20 ? 0.0 : 1.0);
            engine.setSmoothingActive(true);
            if (block % 25 == 0) {
                engine.processSilent(channels, channels, 256, 1);
            } else {
                engine.process(channels, channels, 256, 1);
            }
        }
        // A resume repeats the rate: the delay lines keep their buffers.
        engine.setSampleRate(rate);
        engine.reset();
        engine.process(channels, channels, 256, 0);
        engine.process(channels, channels, 256, 1, 0);
        EXPECT_EQ(AllocationCounter::disarm(), 0) << rate;
    }
}

TEST(VintoraCoreAllocation, BlocksParametersMetersAndResumesAllocateNothing)
{
    // The plug-ins' cores as their effect hubs drive them: parameter values through the storage,
    // blocks with their meters, the silent path and a suspend and resume.
    for (int32_t id = 0; id < kVintoraModelCount; ++id) {
        VintoraTest::AmpPlugin amp(static_cast<VintoraModelId>(id), 48000.0);
        std::vector<float> left(256);
        std::vector<float> right(256);
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        AllocationCounter::arm();
        for (int32_t block = 0; block < 400; ++block) {
            for (size_t n = 0; n < left.size(); ++n) {
                left[n] = block % 50 < 40 ? noise(rng) : 0.0f;
                right[n] = left[n];
            }
            amp.effect->setParameter(block % amp.model.parameterCount, static_cast<float>(block % 7) / 6.0f);
            amp.run({&left, &right}, {&left, &right}, block % 50 < 40 ? 0 : 3);
        }
        amp.effect->setActive(false);
        amp.effect->setActive(true);
        amp.run({&left}, {&left});
        EXPECT_EQ(AllocationCounter::disarm(), 0) << id;
    }
}

} // namespace
