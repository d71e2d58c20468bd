// The editor's graph queries run on the GUI thread while the processing thread processes and
// takes parameter changes; no lock is taken and every reading stays a finite, sane value.
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace chstriptest;

namespace {

TEST(Channel_StripThreads, GraphQueriesDuringProcessing)
{
    MeterRecordingEffect effect;
    effect.pushed.reserve(1 << 16);
    Channel_Strip strip(&effect, ChannelStripLayout::Stereo);
    strip.setSampleRateOld(48000.0);
    applyProgram(strip, kInit1);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left = sine(440.0, 0.5, 48000.0, 256), right = left;
        float* inputs[2] = {left.data(), right.data()};
        for (int block = 0; block < 2000; ++block) {
            strip.setParameterOld(kCsMidGain, static_cast<float>((block * 37) % 361));
            strip.setParameterOld(kCsLowFrequency, static_cast<float>(4 + block % 69));
            strip.setParameterOld(kCsDrive, static_cast<float>(block % 201));
            strip.setParameterOld(kCsKnee, static_cast<float>(block % 3));
            strip.processBlock(inputs, 2, inputs, 2, 256);
        }
        done.store(true);
    });

    int readings = 0;
    while (!done.load() || readings == 0) {
        for (double f = 20.0; f < 20000.0; f *= 1.5) {
            const double db = strip.getEqResponse(f, 0);
            ASSERT_TRUE(std::isfinite(db));
            ASSERT_LT(std::fabs(db), 60.0);
        }
        const double out = strip.transferCurve(-10.0);
        ASSERT_TRUE(std::isfinite(out));
        ASSERT_LE(out, -10.0 + 1e-9);
        ASSERT_GE(strip.getBandFrequency(1), 16.0);
        ASSERT_LE(std::fabs(strip.getBandGain(2)), 18.0 + 1e-9);
        ++readings;
    }
    audio.join();
}

} // namespace
