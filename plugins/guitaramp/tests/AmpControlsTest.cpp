// Gain tables, control tapers and the coefficient smoother.
#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/AmpSmoother.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using namespace AmpDsp;

TEST(AmpGains, GainWordsInDecibelStepsWithinPlusMinus24)
{
    EXPECT_EQ(gainFromTable(64, 4), 2048);
    EXPECT_EQ(gainFromTable(30, 4), gainFromTable(40, 4));
    EXPECT_EQ(gainFromTable(120, 4), gainFromTable(88, 4));
    EXPECT_EQ(gainFromTable(-5, 4), gainFromTable(40, 4));
    // 32768 at 0 dB is limited to the largest Q15 word.
    EXPECT_EQ(gainFromTable(64, 0), 32767);
    EXPECT_EQ(gainFromTable(100, 0), 32767);
    for (int32_t index = 40; index <= 88; ++index) {
        const double expected = 2048.0 * std::pow(10.0, (index - 64) / 20.0);
        EXPECT_NEAR(gainFromTable(index, 4), expected, 1.0) << index;
    }
    // The engines' input trim at its default: 1/64.
    EXPECT_EQ((static_cast<int16_t>(gainFromTable(64, 4)) >> 2) / 32768.0, 1.0 / 64.0);
}

TEST(AmpGains, TenPowFortiethOverTheWholeSixteenBitRange)
{
    EXPECT_EQ(tenPowFortieth(80), 100.0);
    EXPECT_EQ(tenPowFortieth(0), 1.0);
    EXPECT_DOUBLE_EQ(tenPowFortieth(-1), 0.1 * static_cast<float>(std::pow(10.0, 39.0 / 40.0)));
    for (int32_t n = -400; n <= 400; ++n) {
        EXPECT_NEAR(tenPowFortieth(static_cast<int16_t>(n)) / std::pow(10.0, n / 40.0), 1.0, 1e-6) << n;
    }
    EXPECT_EQ(tenPowFortieth(-32768), 0.0); // far below the doubles
    EXPECT_TRUE(std::isinf(tenPowFortieth(32767)));
}

TEST(AmpTapers, RunFromZeroToOneAndStayInRange)
{
    for (int32_t type : {0, 1, 2, 3, 4, 7}) {
        EXPECT_NEAR(potTaper(0.0, type), 0.0, 1e-12) << type;
        EXPECT_NEAR(potTaper(1.0, type), 1.0, 1e-12) << type;
        double previous = 0.0;
        for (int32_t i = 0; i <= 100; ++i) {
            const double y = potTaper(i / 100.0, type);
            EXPECT_GE(y, previous) << type << " " << i;
            EXPECT_LE(y, 1.0);
            previous = y;
        }
        EXPECT_EQ(potTaper(-0.5, type), 0.0) << type;
        EXPECT_EQ(potTaper(1.5, type), 1.0) << type;
    }
    EXPECT_EQ(potTaper(1.0, 0), 1.0);
    // The audio law is well below the linear one in the middle.
    EXPECT_LT(potTaper(0.5, 0), 0.2);

    EXPECT_EQ(reverseAudioTaper(0.0), 1.0);
    EXPECT_NEAR(reverseAudioTaper(1.0), 0.0, 1e-9);
    double previous = 1.0;
    for (int32_t i = 0; i <= 100; ++i) {
        const double y = reverseAudioTaper(i / 100.0);
        EXPECT_LE(y, previous) << i;
        EXPECT_GE(y, 0.0);
        previous = y;
    }
}

TEST(AmpSmoother, SnapsOnInitAndApproachesWithoutOvershoot)
{
    Smoother s;
    s.target = 0.3;
    s.current = -2.0;
    initSmoother(48000.0, 4.547284088, 1.2e-7, s);
    EXPECT_EQ(s.current, 0.3);
    EXPECT_DOUBLE_EQ(s.k, 1.0 - std::exp(-2.0 * 3.141592653589793 * 4.547284088 / 48000.0));
    EXPECT_TRUE(stepSmoother(s));

    for (double target : {1.0, -0.5, 0.3 + 1e-9}) {
        s.target = target;
        const double from = s.current;
        int32_t steps = 0;
        bool reached = false;
        while (!reached && steps < 100000) {
            const double before = s.current;
            reached = stepSmoother(s);
            ++steps;
            // Always towards the target, never past it.
            if (target > from) {
                EXPECT_GT(s.current, before);
                EXPECT_LE(s.current, target);
            } else {
                EXPECT_LT(s.current, before);
                EXPECT_GE(s.current, target);
            }
        }
        EXPECT_TRUE(reached) << target;
        EXPECT_EQ(s.current, target);
        // About 0.6 s at 48 kHz for a full-scale move, thanks to the minimum step.
        EXPECT_LT(steps, 30000) << target;
    }
}

TEST(AmpSmoother, ATargetWithinTheMinimumStepIsTakenAtOnce)
{
    Smoother s;
    initSmoother(44100.0, 4.547284088, 1.2e-7, s);
    s.target = s.current + 1e-8;
    EXPECT_TRUE(stepSmoother(s));
    EXPECT_EQ(s.current, s.target);
}

// Every instruction-set form of the glide this processor runs gives each lane the values
// stepSmoother gives it, to the bit: lanes up, down and standing, glides that end within the rows,
// and every count of lane groups each form splits into its passes.
TEST(AmpSmoother, EveryFormOfTheGlideStepsAsTheSmootherDoes)
{
    constexpr int32_t kMaxLanes = 72;
    constexpr int32_t kRows = 400;
    alignas(64) static double start[kMaxLanes];
    alignas(64) static double target[kMaxLanes];
    alignas(64) static double k[kMaxLanes];
    alignas(64) static double minStep[kMaxLanes];
    alignas(64) static double rows[kRows * kMaxLanes];
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int32_t j = 0; j < kMaxLanes; ++j) {
        Smoother s;
        initSmoother(48000.0, 1.0 + j % 9, j % 4 == 0 ? 0.0 : 1e-3 * (j % 5), s);
        start[j] = value(rng);
        target[j] = j % 7 == 3 ? start[j] : value(rng);
        k[j] = s.k;
        minStep[j] = s.minStep;
    }
    for (const SmootherForm& form : smootherForms()) {
        for (int32_t lanes = kSmootherLaneGroup; lanes <= kMaxLanes; lanes += kSmootherLaneGroup) {
            form.glide(start, target, k, minStep, lanes, rows, kMaxLanes, kRows);
            for (int32_t j = 0; j < lanes; ++j) {
                Smoother s{target[j], start[j], k[j], minStep[j]};
                for (int32_t i = 0; i < kRows; ++i) {
                    stepSmoother(s);
                    ASSERT_EQ(std::bit_cast<uint64_t>(rows[i * kMaxLanes + j]),
                              std::bit_cast<uint64_t>(s.current))
                        << form.name << " lanes " << lanes << " lane " << j << " row " << i;
                }
            }
        }
    }
}

} // namespace
