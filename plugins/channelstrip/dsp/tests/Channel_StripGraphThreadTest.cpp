// The editor's graph queries run on the GUI thread while the processing thread processes and
// takes parameter changes; no lock is taken and every reading stays a finite, sane value.
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include "plugins/channelstrip/dsp/ChannelStripLaws.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace chstriptest;

namespace {

// A stereo strip on the init program whose processing thread plays a sine in blocks of
// `blockSize`, calling `change(block)` before each block, until `done` is set.
class StripUnderLoad
{
public:
    StripUnderLoad() : strip(&effect, ChannelStripLayout::Stereo)
    {
        effect.pushed.reserve(1 << 16);
        strip.setSampleRateOld(48000.0);
        applyProgram(strip, kInit1);
    }

    template <typename Change> void start(int blocks, int32_t blockSize, Change change)
    {
        audio = std::thread([this, blocks, blockSize, change] {
            std::vector<float> left = sine(440.0, 0.5, 48000.0, blockSize), right = left;
            float* inputs[2] = {left.data(), right.data()};
            for (int block = 0; block < blocks; ++block) {
                change(block);
                strip.processBlock(inputs, 2, inputs, 2, blockSize);
            }
            done.store(true);
        });
    }

    ~StripUnderLoad() { join(); }

    void join()
    {
        if (audio.joinable())
            audio.join();
    }

    MeterRecordingEffect effect;
    Channel_Strip strip;
    std::atomic<bool> done{false};

private:
    std::thread audio;
};

TEST(Channel_StripThreads, GraphQueriesDuringProcessing)
{
    StripUnderLoad load;
    Channel_Strip& strip = load.strip;
    load.start(2000, 256, [&strip](int block) {
        strip.setParameterOld(kCsMidGain, static_cast<float>((block * 37) % 361));
        strip.setParameterOld(kCsLowFrequency, static_cast<float>(4 + block % 69));
        strip.setParameterOld(kCsDrive, static_cast<float>(block % 201));
        strip.setParameterOld(kCsKnee, static_cast<float>(block % 3));
    });

    int readings = 0;
    while (!load.done.load() || readings == 0) {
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
    load.join();
}

// The graphs' snapshot is always one whole hand-over: its coefficients are the design of its own
// band settings, never a mix of two designs or of a design and the values being written.
TEST(Channel_StripThreads, GraphSnapshotIsNeverTorn)
{
    StripUnderLoad load;
    Channel_Strip& strip = load.strip;
    load.start(4000, 64, [&strip](int block) {
        strip.setParameterOld(kCsMidGain, static_cast<float>((block * 37) % 361));
        strip.setParameterOld(kCsMidFrequency, static_cast<float>(4 + (block * 11) % 121));
    });

    const double q = ChannelStripLaws::qFromIndex(static_cast<int32_t>(kInit1[kCsMidQ]));
    uint32_t last = 0;
    int checked = 0;
    int torn = 0;
    while (!load.done.load() || checked == 0) {
        const ChannelStripGraphSnapshot& s = strip.graphSnapshot();
        torn += s.generation < last ? 1 : 0;
        last = s.generation;
        CEqBandFilter reference;
        reference.designPeaking(s.frequency[1], s.gain[1], q, 0.70, 18.0, s.sampleRate);
        const CEqBandFilter::Coefficients want = reference.designedCoefficients();
        const CEqBandFilter::Coefficients& got = s.coefficients[1];
        torn += got.b0 != want.b0 || got.b1 != want.b1 || got.b2 != want.b2 || got.f1 != want.f1 ||
                        got.f2 != want.f2
                    ? 1
                    : 0;
        ++checked;
    }
    load.join();
    EXPECT_EQ(torn, 0) << "of " << checked;
    EXPECT_EQ(strip.graphSnapshot().frequency[1], strip.getBandFrequency(kCsBandMid));
}

} // namespace
