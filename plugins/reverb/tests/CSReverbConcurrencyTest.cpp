// Reverb instances on different audio threads share nothing: run under ThreadSanitizer, this
// program fails on any data race between two cores processing at once.
#include "plugins/reverb/dsp/CSReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

bool processOneSecond(int16_t type)
{
    CSReverb core(nullptr, type);
    core.setSampleRateOld(48000.0);
    core.setBlockSizeOld(256);
    for (int32_t i = 0; i < CSReverb::kParameterCount; ++i) {
        core.setParameterOld(i, i == 6 ? 50.0f : i == 10 ? 127.0f : 8.0f);
    }
    std::vector<float> in(256);
    std::vector<float> out[2] = {std::vector<float>(256), std::vector<float>(256)};
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    ZProcessData data{kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 256, 0, 0, nullptr};
    bool finite = true;
    for (int32_t block = 0; block < 48000 / 256; ++block) {
        for (int32_t i = 0; i < 256; ++i) {
            in[static_cast<size_t>(i)] = std::sin(0.05f * static_cast<float>(block * 256 + i));
        }
        core.process(&data);
        finite = finite && std::isfinite(out[0][0]) && std::isfinite(out[1][255]);
    }
    return finite;
}

TEST(CSReverbConcurrency, InstancesOnTwoThreadsProcessIndependently)
{
    bool results[2] = {false, false};
    std::thread first([&] { results[0] = processOneSecond(0); });
    std::thread second([&] { results[1] = processOneSecond(2); });
    first.join();
    second.join();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
}

} // namespace
