// The amp plug-ins' cores as their effect hubs drive them: block records and their channel
// counts, the silent path, the bypass cross-fade, parameters and rates, tails and meters.
#include "plugins/guitaramp/plugin/VintoraCore.h"
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "plugins/guitaramp/tests/VintoraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The module hook the framework's factory accessor calls; these tests make their factories
// themselves.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(vintoraModel(kVintoraLead));
}

namespace {

using VintoraTest::AmpPlugin;

std::vector<float> sine(size_t frames, double f, double amplitude, double rate = 48000.0)
{
    std::vector<float> v(frames);
    for (size_t n = 0; n < frames; ++n) {
        v[n] = static_cast<float>(amplitude *
                                  std::sin(2.0 * 3.141592653589793 * f * static_cast<double>(n) / rate));
    }
    return v;
}

TEST(VintoraMeters, StepsOfTheLevel)
{
    const struct
    {
        double level;
        float value;
    } cases[] = {{0.0, 0.0f},
                 {0.5, 28.0f / 34.0f},
                 {1.0, 1.0f},
                 {0.0006, 0.0f}, // 0.0007 is below the first threshold
                 {0.00061, 1.0f / 34.0f},
                 {0.7, 31.0f / 34.0f},
                 {0.71, 32.0f / 34.0f},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(vintoraMeterStep(c.level), c.value) << c.level;
    }
}

TEST(VintoraCore, TailsFollowTheRate)
{
    const struct
    {
        VintoraModelId id;
        int32_t at44100;
        int32_t at48000;
    } cases[] = {{kVintoraLead, 14888, 16204},
                 {kVintoraCrunch, 31431, 34211},
                 {kVintoraClean, 14663, 15960},
                 {kVintoraDrive, 23814, 25920}};
    for (const auto& c : cases) {
        EXPECT_EQ(AmpPlugin(c.id, 44100.0).core()->getTailSamples(), c.at44100) << c.id;
        EXPECT_EQ(AmpPlugin(c.id, 48000.0).core()->getTailSamples(), c.at48000) << c.id;
    }
}

TEST(VintoraCore, ParametersReachTheEngine)
{
    AmpPlugin lead(kVintoraLead, 48000.0);
    auto& leadCore = lead.coreAs<VintoraLead>();
    leadCore.setParameterOld(2, 49.7f);
    EXPECT_EQ(leadCore.engine().parameter(2), 49);
    EXPECT_TRUE(leadCore.engine().smoothingActive());
    // BYPASS moves the dry mix.
    leadCore.setParameterOld(8, 1.0f);
    EXPECT_EQ(leadCore.engine().smoother(VstVintoraLead::kBypassMix).target, 1.0);

    // On the clean model index 8 is CHORUS.
    AmpPlugin clean(kVintoraClean, 48000.0);
    auto& cleanCore = clean.coreAs<VintoraClean>();
    cleanCore.setParameterOld(8, 1.0f);
    EXPECT_EQ(cleanCore.engine().parameter(VstVintoraClean::kChorus), 1);
    EXPECT_EQ(cleanCore.engine().smoother(VstVintoraClean::kBypassMix).target, 0.0);
    cleanCore.setParameterOld(11, 1.0f);
    EXPECT_EQ(cleanCore.engine().smoother(VstVintoraClean::kBypassMix).target, 1.0);
}

TEST(VintoraCore, TheFactoryProgramReachesTheEngine)
{
    // The effect replays program 0 into the core when the core is installed.
    AmpPlugin drive(kVintoraDrive, 48000.0);
    auto& engine = drive.coreAs<VintoraDrive>().engine();
    const uint16_t expected[8] = {3, 75, 40, 80, 50, 40, 90, 43};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(engine.parameter(i), expected[i]) << i;
    }
    EXPECT_EQ(drive.coreAs<VintoraDrive>().sampleRate(), 48000.0);
    EXPECT_EQ(engine.sampleRate(), 48000.0);
}

TEST(VintoraCore, OnlyFloatBlocksAreProcessed)
{
    AmpPlugin lead(kVintoraLead, 48000.0);
    std::vector<float> left = sine(256, 440.0, 0.5);
    const std::vector<float> before = left;
    EXPECT_EQ(lead.run({&left}, {&left}, 0, 1), ZPluginCore::kFailed);
    EXPECT_EQ(left, before);
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(lead.meter(c), 0.0f);
    }
}

TEST(VintoraCore, OfflineBlocksApplyTheirChangesFirst)
{
    AmpPlugin crunch(kVintoraCrunch, 48000.0);
    ZParameterChangeQueue changes;
    ASSERT_EQ(changes.reserve(4), 0);
    changes.addChange(0, 1, 0.3f); // GAIN, normalized
    std::vector<float> block(64, 0.0f);
    ASSERT_EQ(crunch.run({&block}, {&block}, 0, kZSample32, kZProcessOffline, &changes), 0);
    EXPECT_EQ(crunch.coreAs<VintoraCrunch>().engine().parameter(VstVintoraCrunch::kGain), 30);
    // In real time the queue is left to the core's caller.
    changes.clear();
    changes.addChange(0, 1, 0.9f);
    crunch.run({&block}, {&block}, 0, kZSample32, kZProcessRealtime, &changes);
    EXPECT_EQ(crunch.coreAs<VintoraCrunch>().engine().parameter(VstVintoraCrunch::kGain), 30);
}

TEST(VintoraCore, TheSilentPathRunsOnlyOnceTheSilenceIsConfirmed)
{
    AmpPlugin clean(kVintoraClean, 48000.0);
    // Flagged silent while the state is still 0: the amp runs (and its output of a constant
    // is not the channel sum).
    std::vector<float> left(128, 0.25f);
    std::vector<float> right(128, 0.25f);
    clean.run({&left, &right}, {&left, &right}, 3);
    EXPECT_NE(left[100], 0.5f);
    EXPECT_EQ(clean.core()->getSilenceState(), 0);
    // A silent block with silent output confirms the silence, once the amp's tail has died.
    std::vector<float> zeros(128, 0.0f);
    std::vector<float> zerosR(128, 0.0f);
    for (int32_t block = 0; block < 4000 && clean.core()->getSilenceState() == 0; ++block) {
        std::fill(zeros.begin(), zeros.end(), 0.0f);
        std::fill(zerosR.begin(), zerosR.end(), 0.0f);
        clean.run({&zeros, &zerosR}, {&zeros, &zerosR}, 3);
    }
    ASSERT_EQ(clean.core()->getSilenceState(), 1);
    // ... and then a block flagged silent takes the silent path: both outputs get the sum.
    std::fill(left.begin(), left.end(), 0.25f);
    std::fill(right.begin(), right.end(), 0.125f);
    clean.run({&left, &right}, {&left, &right}, 3);
    EXPECT_EQ(left[7], 0.375f);
    EXPECT_EQ(right[7], 0.375f);
    // Unflagged blocks never do.
    std::fill(left.begin(), left.end(), 0.25f);
    std::fill(right.begin(), right.end(), 0.125f);
    clean.run({&left, &right}, {&left, &right}, 0);
    EXPECT_NE(left[7], 0.375f);
}

TEST(VintoraCore, BypassCrossFadesToTheDryInputAndBack)
{
    for (VintoraModelId id : {kVintoraLead, kVintoraCrunch, kVintoraClean, kVintoraDrive}) {
        AmpPlugin amp(id, 48000.0);
        const int32_t bypass = amp.model.bypassIndex;
        amp.effect->setParameter(bypass, 1.0f);
        // The fade takes about a second: the processed share falls steadily, never jumps, and
        // ends at exactly nothing.
        double previousError = std::numeric_limits<double>::infinity();
        int32_t blocks = 0;
        for (; blocks < 2000; ++blocks) {
            std::vector<float> block = sine(256, 220.0, 0.3);
            const std::vector<float> dry = block;
            amp.run({&block}, {&block});
            double error = 0.0;
            for (size_t n = 0; n < block.size(); ++n) {
                error = std::max(error, std::fabs(static_cast<double>(block[n]) - dry[n]));
            }
            if (error == 0.0) {
                break;
            }
            if (blocks > 20) {
                EXPECT_LE(error, previousError * 1.5 + 1e-6) << id << " block " << blocks;
            }
            previousError = error;
        }
        EXPECT_GT(blocks, 10) << id;
        EXPECT_LT(blocks, 2000) << id;
        // And back: the amp again.
        amp.effect->setParameter(bypass, 0.0f);
        std::vector<float> block;
        for (int32_t b = 0; b < 600; ++b) {
            block = sine(256, 220.0, 0.3);
            amp.run({&block}, {&block});
        }
        EXPECT_NE(block, sine(256, 220.0, 0.3)) << id;
    }
}

TEST(VintoraCore, MetersShowTheLevelsAndClearOnSuspend)
{
    AmpPlugin lead(kVintoraLead, 48000.0);
    std::vector<float> left = sine(512, 200.0, 0.5);
    std::vector<float> right = sine(512, 200.0, 0.1);
    lead.run({&left, &right}, {&left, &right});
    auto& engine = lead.coreAs<VintoraLead>().engine();
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(lead.meter(c), vintoraMeterStep(engine.meterValue(c))) << c;
    }
    EXPECT_GT(lead.meter(0), lead.meter(1));
    EXPECT_GT(lead.meter(2), 0.0f);

    lead.effect->setActive(false);
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(lead.meter(c), 0.0f) << c;
    }
    EXPECT_EQ(engine.levelMeter(0).held(), 0.0);
}

TEST(VintoraCore, ANonFiniteInputSampleIsTakenAsSilence)
{
    // One infinite or NaN sample on either channel, in a block the amp processes or in one that
    // takes the silent path: every output and meter, in that block and after it, is that of the
    // same input with a 0 in its place (a twin plug-in is fed that), and all stay finite.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr size_t kFrames = 256;
    constexpr size_t kBadBlock = 5;
    constexpr size_t kBadSample = 100;
    for (VintoraModelId id : {kVintoraLead, kVintoraCrunch, kVintoraClean, kVintoraDrive}) {
        for (float bad : {inf, -inf, nan}) {
            for (size_t channel : {0u, 1u}) {
                for (bool silent : {false, true}) {
                    const std::string where = "model " + std::to_string(id) + " value " + std::to_string(bad) +
                                              " channel " + std::to_string(channel) +
                                              (silent ? " silent" : " processed");
                    AmpPlugin amp(id, 48000.0);
                    AmpPlugin twin(id, 48000.0);
                    // The silent path runs once silent blocks have confirmed the silence.
                    const uint64_t flags = silent ? 3 : 0;
                    for (int32_t block = 0; silent && block < 4000 && amp.core()->getSilenceState() == 0;
                         ++block) {
                        for (AmpPlugin* p : {&amp, &twin}) {
                            std::vector<float> left(kFrames, 0.0f);
                            std::vector<float> right(kFrames, 0.0f);
                            p->run({&left, &right}, {&left, &right}, flags);
                        }
                    }
                    ASSERT_EQ(amp.core()->getSilenceState(), silent ? 1 : 0) << where;
                    for (size_t block = 0; block < 12; ++block) {
                        std::vector<float> in[2] = {sine(kFrames, 220.0, silent ? 0.0 : 0.3),
                                                    sine(kFrames, 330.0, silent ? 0.0 : 0.2)};
                        std::vector<float> twinIn[2] = {in[0], in[1]};
                        if (block == kBadBlock) {
                            in[channel][kBadSample] = bad;
                            twinIn[channel][kBadSample] = 0.0f;
                        }
                        amp.run({&in[0], &in[1]}, {&in[0], &in[1]}, flags);
                        twin.run({&twinIn[0], &twinIn[1]}, {&twinIn[0], &twinIn[1]}, flags);
                        for (size_t c = 0; c < 2; ++c) {
                                                        ASSERT_EQ(in[c], twinIn[c]) << where << " block " << block << " output " << c;
                        }
                        for (int32_t c = 0; c < 4; ++c) {
                            ASSERT_EQ(amp.meter(c), twin.meter(c)) << where << " block " << block << " meter " << c;
                        }
                    }
                    // The twin's meters show the signal, so equal meters are not both stuck at 0.
                    if (!silent) {
                        EXPECT_GT(twin.meter(0), 0.0f) << where;
                    }
                }
            }
        }
    }
}

TEST(VintoraCore, ProcessReplacingUsesChannelZeroOnly)
{
    AmpPlugin crunch(kVintoraCrunch, 48000.0);
    std::vector<float> a = sine(128, 300.0, 0.5);
    std::vector<float> b(128, 7.0f);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {a.data(), b.data()};
    crunch.core()->processReplacing(in, out, 128);
    EXPECT_EQ(b, std::vector<float>(128, 7.0f));
    EXPECT_NE(a, sine(128, 300.0, 0.5));
}

TEST(VintoraCore, EachSideOfABlockCountsItsOwnChannels)
{
    AmpPlugin drive(kVintoraDrive, 48000.0);
    drive.effect->setParameter(drive.model.bypassIndex, 1.0f);
    for (int32_t b = 0; b < 1000; ++b) {
        std::vector<float> settle(256, 0.0f);
        drive.run({&settle}, {&settle});
    }
    // Two inputs, one output: only the one output is written (with the left input, dry).
    std::vector<float> left = sine(256, 300.0, 0.5);
    std::vector<float> right = sine(256, 500.0, 0.5);
    std::vector<float> out(256, 0.0f);
    std::vector<float> beyond(256, 7.0f);
    {
        float* in[2] = {left.data(), right.data()};
        float* outs[2] = {out.data(), beyond.data()};
        ZProcessData data{kZProcessRealtime, kZSample32, in, outs, nullptr, 2, 1, 0, 256, 0, 0, nullptr};
        ASSERT_EQ(drive.effect->process(&data), 0);
    }
    EXPECT_EQ(out, left);
    EXPECT_EQ(beyond, std::vector<float>(256, 7.0f));

    // One input, two outputs: both written.
    std::vector<float> a(256, 7.0f);
    std::vector<float> c(256, 7.0f);
    drive.run({&left}, {&a, &c});
    EXPECT_EQ(a, left);
    EXPECT_EQ(c, left);

    // No input: the outputs are cleared, nothing is read.
    std::fill(a.begin(), a.end(), 7.0f);
    {
        float* outs[1] = {a.data()};
        ZProcessData data{kZProcessRealtime, kZSample32, nullptr, outs, nullptr, 0, 1, 0, 256, 0, 0, nullptr};
        ASSERT_EQ(drive.effect->process(&data), 0);
    }
    EXPECT_EQ(a, std::vector<float>(256, 0.0f));

    // A third output channel is cleared.
    std::vector<float> third(256, 7.0f);
    drive.run({&left, &right}, {&a, &c, &third});
    EXPECT_EQ(third, std::vector<float>(256, 0.0f));
    EXPECT_EQ(a, left);
    EXPECT_EQ(c, right);
}

} // namespace
