// The audio path of the reverb must not allocate: this program counts every allocation made
// while a core processes and takes parameter changes, after its set-up.
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/reverb/dsp/CSReverb.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(CSReverbAllocation, ProcessingAndParameterChangesAllocateNothing)
{
    for (int16_t type : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        ZOldEffect effect(nullptr);
        effect.createMeterBuffer(2);
        CSReverb core(&effect, type);
        core.setSampleRateOld(48000.0);
        core.setBlockSizeOld(256);
        core.setProgramOld(0);

        std::vector<float> in[2] = {std::vector<float>(1000), std::vector<float>(1000)};
        std::vector<float> out[2] = {std::vector<float>(1000), std::vector<float>(1000)};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        ZProcessData data{
            kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 256, 0, 0, nullptr};
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);

        AllocationCounter::arm();
        for (int32_t block = 0; block < 48000 * 5 / 256; ++block) {
            for (auto& channel : in) {
                for (float& x : channel) {
                    x = noise(rng);
                }
            }
            if (block % 19 == 0) {
                const int32_t index = (block / 19) % CSReverb::kParameterCount;
                core.setParameterOld(index, static_cast<float>((block / 19) % 32));
            }
            // Now and then a block past the announced size.
            data.frameCount = block % 50 == 0 ? 1000 : 256;
            core.process(&data);
        }
        core.suspendOld();
        EXPECT_EQ(AllocationCounter::disarm(), 0) << "type " << type;
    }
}

} // namespace
