#include "plugins/reverb/dsp/CSReverb.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "plugins/reverb/dsp/CEmuSReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

// The effect hub as the core sees it, noting the meter values and parameter changes it receives.
class RecordingEffect : public ZOldEffect
{
public:
    RecordingEffect() : ZOldEffect(nullptr) {}

    void pushMeterValue(int32_t channel, float value) override { pushed.push_back({channel, value}); }
    void setMeterValue(int32_t channel, float value) override { reset.push_back({channel, value}); }
    void setParameter(int32_t index, float value) override { changes.push_back({index, value}); }

    struct Entry
    {
        int32_t index;
        float value;
    };
    std::vector<Entry> pushed;
    std::vector<Entry> reset;
    std::vector<Entry> changes;
};

// Plain values of the parameters 0 to 11 (a "Large Hall"-like setting).
constexpr float kProgram[CSReverb::kParameterCount] = {23, 2, 27, 29, 10, 4, 50, 8, 12, 32, 127, 0};

void applyProgram(CSReverb& core, float reverbTime)
{
    for (int32_t i = 0; i < CSReverb::kParameterCount; ++i) {
        core.setParameterOld(i, kProgram[i]);
    }
    core.setProgramOld(0);
    core.setParameterOld(0, reverbTime);
}

// Stereo blocks through a core by its block record.
class Block
{
public:
    Block(int32_t inputs, int32_t outputs, int32_t frames)
        : in(2, std::vector<float>(static_cast<size_t>(frames), 0.0f)),
          out(2, std::vector<float>(static_cast<size_t>(frames), 7.0f))
    {
        inPointers[0] = in[0].data();
        inPointers[1] = in[1].data();
        outPointers[0] = out[0].data();
        outPointers[1] = out[1].data();
        data = ZProcessData{kZProcessRealtime, kZSample32, inPointers, outPointers, nullptr, inputs,
                            outputs,           0,          frames,     0,           0,       nullptr};
    }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    float* inPointers[2]{};
    float* outPointers[2]{};
    ZProcessData data{};
};

class Core : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core.setSampleRateOld(kRate);
        core.setBlockSizeOld(256);
        applyProgram(core, 23);
    }

    RecordingEffect effect;
    CSReverb core{&effect, 0};
};

TEST_F(Core, BypassCrossFadesToTheDryInputAndBackExactly)
{
    Block block(2, 2, 480);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    const auto fill = [&] {
        for (auto& channel : block.in) {
            for (float& x : channel) {
                x = sample(rng);
            }
        }
    };
    fill();
    ASSERT_EQ(core.process(&block.data), 0);
    EXPECT_EQ(core.getCrossfadePosition(), 0.0);

    core.setParameterOld(CSReverb::kBypass, 1.0f);
    fill();
    core.process(&block.data);
    // 480 samples are one time constant at 48 kHz.
    EXPECT_NEAR(core.getCrossfadePosition(), 1.0 - std::exp(-1.0), 2e-3);
    for (int i = 0; i < 20; ++i) {
        fill();
        core.process(&block.data);
    }
    EXPECT_EQ(core.getCrossfadePosition(), 1.0);
    EXPECT_EQ(block.out[0], block.in[0]);
    EXPECT_EQ(block.out[1], block.in[1]);

    core.setParameterOld(CSReverb::kBypass, 0.0f);
    for (int i = 0; i < 21; ++i) {
        fill();
        core.process(&block.data);
    }
    EXPECT_EQ(core.getCrossfadePosition(), 0.0);
}

TEST_F(Core, BypassValuesAreTruncated)
{
    core.setParameterOld(CSReverb::kBypass, 0.7f);
    EXPECT_EQ(core.getStep(CSReverb::kBypass), 0);
    Block block(2, 2, 256);
    block.in[0].assign(256, 0.5f);
    core.process(&block.data);
    EXPECT_EQ(core.getCrossfadePosition(), 0.0);
    core.setParameterOld(CSReverb::kBypass, 1.9f);
    EXPECT_EQ(core.getStep(CSReverb::kBypass), 1);
}

TEST_F(Core, MonoInputFeedsSilenceRightAndReportsNoRightLevel)
{
    CSReverb stereo(nullptr, 0);
    stereo.setSampleRateOld(kRate);
    applyProgram(stereo, 23);
    Block mono(1, 1, 256);
    Block both(2, 2, 256);
    for (int32_t b = 0; b < 40; ++b) {
        for (int32_t i = 0; i < 256; ++i) {
            mono.in[0][static_cast<size_t>(i)] = both.in[0][static_cast<size_t>(i)] =
                std::sin(0.01f * (b * 256 + i));
        }
        mono.out[1].assign(256, 7.0f);
        effect.pushed.clear();
        core.process(&mono.data);
        stereo.process(&both.data);
        for (size_t i = 0; i < 256; ++i) {
            ASSERT_NEAR(mono.out[0][i], both.out[0][i], 1e-6);
        }
        EXPECT_EQ(mono.out[1], std::vector<float>(256, 7.0f));
        ASSERT_EQ(effect.pushed.size(), 2u);
        EXPECT_EQ(effect.pushed[1].index, 1);
        EXPECT_EQ(effect.pushed[1].value, 0.0f);
    }
    EXPECT_GT(effect.pushed[0].value, 0.0f);
}

TEST_F(Core, MonoInputOnAStereoOutputRepeatsTheLeftSide)
{
    Block block(1, 2, 256);
    block.in[0].assign(256, 0.25f);
    core.process(&block.data);
    EXPECT_EQ(block.out[1], block.out[0]);
    Block none(0, 2, 256);
    core.process(&none.data);
    EXPECT_EQ(none.out[1], none.out[0]);
}

TEST_F(Core, DoublePrecisionBlocksAreRefusedUntouched)
{
    Block block(2, 2, 64);
    block.data.sampleSize = 1;
    EXPECT_EQ(core.process(&block.data), 999);
    EXPECT_EQ(core.processBypassed(&block.data), 999);
    EXPECT_EQ(core.process(nullptr), 999);
    EXPECT_EQ(block.out[0], std::vector<float>(64, 7.0f));
}

TEST_F(Core, OfflineBlocksApplyTheirQueuedChangesFirstAndClearTheSilenceFlags)
{
    ZParameterChangeQueue queue;
    queue.reserve(4);
    queue.addChange(0, 3, 0.25f);
    Block block(2, 2, 64);
    block.data.parameterChanges = &queue;
    block.data.silenceFlags = 3;
    core.process(&block.data);
    EXPECT_TRUE(effect.changes.empty());
    EXPECT_EQ(block.data.silenceFlags, 0u);

    block.data.processMode = kZProcessOffline;
    core.process(&block.data);
    ASSERT_EQ(effect.changes.size(), 1u);
    EXPECT_EQ(effect.changes[0].index, 3);
    EXPECT_EQ(effect.changes[0].value, 0.25f);
}

TEST_F(Core, MetersShowTheOutputLevelAndSuspendResetsThem)
{
    Block block(2, 2, 256);
    for (int32_t i = 0; i < 256; ++i) {
        block.in[0][static_cast<size_t>(i)] = block.in[1][static_cast<size_t>(i)] = i % 2 == 0 ? 0.5f : -0.5f;
    }
    core.setParameterOld(CSReverb::kBypass, 1.0f);
    for (int i = 0; i < 40; ++i) {
        effect.pushed.clear();
        core.process(&block.data);
    }
    ASSERT_EQ(effect.pushed.size(), 2u);
    const float half = CSReverb::meterValue(0.5); // -6 dB
    EXPECT_EQ(effect.pushed[0].value, half);
    EXPECT_EQ(effect.pushed[1].value, half);
    EXPECT_FLOAT_EQ(half, 44.0f / 50.0f);

    core.suspendOld();
    ASSERT_EQ(effect.reset.size(), 2u);
    EXPECT_EQ(effect.reset[0].index, 0);
    EXPECT_EQ(effect.reset[1].index, 1);
    EXPECT_EQ(effect.reset[1].value, 0.0f);
}

TEST(CSReverb, MeterValueShowsMinus50To0DecibelsInWholeSteps)
{
    EXPECT_EQ(CSReverb::meterValue(1.0), 1.0f);
    EXPECT_FLOAT_EQ(CSReverb::meterValue(0.1), 0.6f);
    EXPECT_EQ(CSReverb::meterValue(2.0), 1.0f);
    EXPECT_EQ(CSReverb::meterValue(std::pow(10.0, -50.5 / 20.0)), 0.0f);
    EXPECT_EQ(CSReverb::meterValue(0.0), 0.0f);
    EXPECT_EQ(CSReverb::meterValue(-1.0), 0.0f);
    EXPECT_EQ(CSReverb::meterValue(std::numeric_limits<double>::quiet_NaN()), 0.0f);
    EXPECT_EQ(CSReverb::meterValue(std::numeric_limits<double>::infinity()), 1.0f);
}

TEST(CSReverb, ReadoutsShowStageCoefficientsAndLengths)
{
    CSReverb core(nullptr, 0);
    CEmuSReverb& emu = *core.getEmulation();
    const uint16_t regs[2] = {16, 17};
    const int32_t addresses[2] = {38400, 38400 + 441};
    emu.writeIntRegisters(2, addresses, regs);
    EXPECT_EQ(core.readoutAt(44100, 2), 1000);
    EXPECT_EQ(core.readoutAt(0, 2), 0);
    EXPECT_EQ(core.readout(0), 500);  // Hall C[80] = -8192: 2C = -0.5
    EXPECT_EQ(core.readout(1), 1500); // C[83] = 8192
    const uint16_t c148 = 148;
    const float value = -0.75f;
    emu.writeCoefficients(1, &value, &c148);
    EXPECT_EQ(core.readout(15), 250);
    EXPECT_EQ(core.readout(32), 1);
    EXPECT_EQ(core.readout(65535), 1);
}

TEST(CSReverb, RateChangeReappliesEveryStep)
{
    CSReverb changed(nullptr, 1);
    changed.setSampleRateOld(44100.0);
    applyProgram(changed, 40);
    changed.setSampleRateOld(96000.0);

    CSReverb fresh(nullptr, 1);
    fresh.setSampleRateOld(96000.0);
    applyProgram(fresh, 40);

    EXPECT_EQ(changed.getStep(0), 40);
    EXPECT_EQ(changed.getEmulation()->getSampleRate(), 96000);
    for (uint16_t reg = 0; reg < CLogicalRegs::kCoefficientCount; ++reg) {
        EXPECT_EQ(changed.getEmulation()->getCoefficient(reg), fresh.getEmulation()->getCoefficient(reg))
            << reg;
    }
    for (uint16_t reg = 0; reg < CLogicalRegs::kAddressCount; ++reg) {
        EXPECT_EQ(changed.getEmulation()->getAddress(reg), fresh.getEmulation()->getAddress(reg)) << reg;
    }
    // A rate the host cannot mean changes nothing.
    changed.setSampleRateOld(std::numeric_limits<double>::quiet_NaN());
    changed.setSampleRateOld(0.0);
    EXPECT_EQ(changed.getEmulation()->getSampleRate(), 96000);
}

TEST(CSReverb, BlocksLongerThanTheBuffersGoThroughInPieces)
{
    CSReverb small(nullptr, 2);
    CSReverb large(nullptr, 2);
    for (CSReverb* core : {&small, &large}) {
        core->setSampleRateOld(kRate);
        applyProgram(*core, 30);
    }
    small.setBlockSizeOld(64);
    large.setBlockSizeOld(4096);
    Block big(2, 2, 3000);
    Block piece(2, 2, 100);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (size_t i = 0; i < 3000; ++i) {
        big.in[0][i] = sample(rng);
        big.in[1][i] = sample(rng);
    }
    small.process(&big.data);
    EXPECT_EQ(small.getCapacity(), 64);
    for (size_t start = 0; start < 3000; start += 100) {
        for (size_t c = 0; c < 2; ++c) {
            std::copy(big.in[c].begin() + static_cast<long>(start),
                      big.in[c].begin() + static_cast<long>(start) + 100, piece.in[c].begin());
        }
        large.process(&piece.data);
        for (size_t i = 0; i < 100; ++i) {
            ASSERT_NEAR(big.out[0][start + i], piece.out[0][i], 1e-6) << start + i;
            ASSERT_NEAR(big.out[1][start + i], piece.out[1][i], 1e-6) << start + i;
        }
    }
}

// --- Impulse responses ---------------------------------------------------------------------------

struct Tail
{
    double decayTime = 0.0; // seconds to fall from -5 dB to -25 dB on the backward-integrated curve, times 3
    double lastSecondDb = 0.0;
    double largest = 0.0;
    bool finite = true;
    bool subnormal = false;
};

Tail impulseTail(int16_t type, float reverbTime, int32_t seconds)
{
    CSReverb core(nullptr, type);
    core.setSampleRateOld(kRate);
    core.setBlockSizeOld(256);
    applyProgram(core, reverbTime);
    Block block(2, 2, 256);
    const auto total = static_cast<size_t>(kRate) * static_cast<size_t>(seconds);
    std::vector<double> energy;
    energy.reserve(total);
    Tail tail;
    for (size_t b = 0; b < total / 256; ++b) {
        block.in[0][0] = block.in[1][0] = b == 0 ? 1.0f : 0.0f;
        core.process(&block.data);
        for (size_t i = 0; i < 256; ++i) {
            const double l = block.out[0][i];
            const double r = block.out[1][i];
            tail.finite = tail.finite && std::isfinite(l) && std::isfinite(r);
            tail.subnormal =
                tail.subnormal || std::fpclassify(l) == FP_SUBNORMAL || std::fpclassify(r) == FP_SUBNORMAL;
            tail.largest = std::max({tail.largest, std::fabs(l), std::fabs(r)});
            energy.push_back(l * l + r * r);
        }
    }
    std::vector<double> remaining(energy.size() + 1, 0.0);
    for (size_t i = energy.size(); i-- > 0;) {
        remaining[i] = remaining[i + 1] + energy[i];
    }
    double at5 = -1.0;
    double at25 = -1.0;
    for (size_t i = 0; i < energy.size() && at25 < 0.0; ++i) {
        const double db = 10.0 * std::log10(remaining[i] / remaining[0]);
        if (at5 < 0.0 && db < -5.0) {
            at5 = static_cast<double>(i) / kRate;
        }
        if (db < -25.0) {
            at25 = static_cast<double>(i) / kRate;
        }
    }
    tail.decayTime = 3.0 * (at25 - at5);
    double last = 0.0;
    for (size_t i = energy.size() - static_cast<size_t>(kRate); i < energy.size(); ++i) {
        last += energy[i];
    }
    tail.lastSecondDb = 10.0 * std::log10(last / remaining[0] + 1e-300);
    return tail;
}

class ImpulseTail : public ::testing::TestWithParam<int16_t>
{
};

TEST_P(ImpulseTail, DecaysFinitelyAndLongerForLongerReverbTimes)
{
    double previous = 0.0;
    for (float step : {0.0f, 15.0f, 30.0f, 45.0f, 69.0f}) {
        const Tail tail = impulseTail(GetParam(), step, 25);
        EXPECT_TRUE(tail.finite) << step;
        EXPECT_FALSE(tail.subnormal) << step;
        EXPECT_LT(tail.largest, 1.0) << step;
        EXPECT_GT(tail.decayTime, 0.0) << step;
        EXPECT_GT(tail.decayTime, previous * 1.1) << "step " << step;
        EXPECT_LT(tail.lastSecondDb, -40.0) << step;
        previous = tail.decayTime;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ImpulseTail, ::testing::Values(int16_t{0}, int16_t{1}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return std::string(info.param == 0   ? "Hall"
                                                : info.param == 1 ? "Room"
                                                                  : "Plate");
                         });

TEST(CSReverb, SilenceAfterTheTailIsSilentAndNeverDenormal)
{
    CSReverb core(nullptr, 0);
    core.setSampleRateOld(kRate);
    core.setBlockSizeOld(512);
    applyProgram(core, 5);
    Block block(2, 2, 512);
    block.in[0][0] = block.in[1][0] = 1.0f;
    core.process(&block.data);
    block.in[0][0] = block.in[1][0] = 0.0f;
    // 60 s of silence.
    double late = 0.0;
    for (int32_t b = 0; b < static_cast<int32_t>(60 * kRate / 512); ++b) {
        core.process(&block.data);
        for (size_t i = 0; i < 512; ++i) {
            for (size_t c = 0; c < 2; ++c) {
                ASSERT_NE(std::fpclassify(block.out[c][i]), FP_SUBNORMAL);
                if (b > 20 * kRate / 512) {
                    late = std::max(late, static_cast<double>(std::fabs(block.out[c][i])));
                }
            }
        }
    }
    EXPECT_LT(late, 1e-9);
}

} // namespace
