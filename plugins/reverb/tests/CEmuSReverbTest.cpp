#include "plugins/reverb/dsp/CEmuSReverb.h"
#include "plugins/reverb/dsp/CFxSReverb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWords = CEmuSReverb::kMemoryWords;
// The anti-denormal noise enters every path; compare with room for it.
constexpr double kNoiseRoom = 1e-9;

// A register file whose writes and hooks are visible.
class RecordingRegs : public CLogicalRegs
{
public:
    RecordingRegs()
    {
        coefficients_ = coefficients.data();
        shortImage_ = shorts.data();
        addresses_ = addresses.data();
    }
    void onShortWritten(uint16_t reg, int32_t) override { hooks.push_back("short " + std::to_string(reg)); }
    void onIntWritten(uint16_t reg, int32_t) override { hooks.push_back("int " + std::to_string(reg)); }
    void onShortWrittenBulk(uint16_t reg, int32_t) override
    {
        hooks.push_back("bulk short " + std::to_string(reg));
    }
    void onIntWrittenBulk(uint16_t reg, int32_t) override
    {
        hooks.push_back("bulk int " + std::to_string(reg));
    }
    void clear() override { ++clears; }

    std::array<double, kCoefficientCount> coefficients{};
    std::array<int16_t, kCoefficientCount> shorts{};
    std::array<int32_t, kAddressCount> addresses{};
    std::vector<std::string> hooks;
    int clears = 0;
};

TEST(CLogicalRegs, WritesLandInTheirRegistersAndCallTheHookOfTheUpdateMode)
{
    RecordingRegs regs;
    const uint16_t reg[2] = {7, 73};
    const int32_t ints[2] = {1234, -5};
    const int16_t shorts[2] = {-3, 9};
    const float floats[2] = {0.25f, -0.5f};

    regs.writeIntRegisters(2, ints, reg);
    regs.setBulkUpdate(true);
    regs.writeShortRegisters(2, shorts, reg);
    // The base has no float registers: a mixed write lands in the 16-bit image.
    regs.writeMixed(1, shorts, floats, reg);
    regs.setBulkUpdate(false);
    regs.writeCoefficients(2, floats, reg);

    EXPECT_EQ(regs.addresses[7], 1234);
    EXPECT_EQ(regs.addresses[73], -5);
    EXPECT_EQ(regs.shorts[7], -3);
    EXPECT_EQ(regs.shorts[73], 9);
    EXPECT_EQ(regs.coefficients[7], 0.25);
    EXPECT_EQ(regs.coefficients[73], -0.5);
    EXPECT_EQ(regs.hooks,
              (std::vector<std::string>{"int 7", "int 73", "bulk short 7", "bulk short 73", "bulk short 7"}));
}

TEST(CLogicalRegs, NullListsAndRegistersPastTheFileWriteNothing)
{
    RecordingRegs regs;
    const int32_t ints[1] = {99};
    const float floats[1] = {0.5f};
    regs.writeIntRegisters(1, ints, nullptr);
    regs.writeCoefficients(1, floats, nullptr);
    regs.writeCoefficients(0, floats, nullptr);
    const uint16_t outside[1] = {500};
    regs.writeIntRegisters(1, ints, outside);
    regs.writeCoefficients(1, floats, outside);

    EXPECT_EQ(regs.hooks, std::vector<std::string>{"int 500"});
    for (int32_t a : regs.addresses) {
        EXPECT_EQ(a, 0);
    }
}

TEST(CLogicalRegs, BaseCopiesAudioAndClearsOnRateChange)
{
    RecordingRegs regs;
    EXPECT_EQ(regs.getSampleRate(), 44100);
    EXPECT_EQ(regs.setSampleRate(96000), 0);
    EXPECT_EQ(regs.getSampleRate(), 96000);
    EXPECT_EQ(regs.clears, 1);

    const double in[4] = {1.0, 2.0, 3.0, 4.0};
    double out[4] = {};
    regs.process(in, out, 2);
    EXPECT_EQ(std::vector<double>(out, out + 4), std::vector<double>(in, in + 4));
    int16_t status = 7;
    regs.readStatus(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(regs.getMemorySize(), 0);
}

// An emulation with every register zero except those a test sets.
class Emulation : public ::testing::Test
{
protected:
    void SetUp() override { emu.setSampleRate(48000); }

    void setC(uint16_t reg, float value) { emu.writeCoefficients(1, &value, &reg); }
    void setA(uint16_t reg, int32_t value) { emu.writeIntRegisters(1, &value, &reg); }

    // Input left through one delay pair (write A[36] = w, read A[37] = w + length) to the left
    // output at unity: gL = xL goes into the early line, and the first early tap, the tank and the
    // late mix pass it straight on.
    void routeThroughEarlyLine(int32_t write, int32_t length)
    {
        for (uint16_t reg : {0, 2, 4, 7, 16, 120, 124, 134, 164, 177}) {
            setC(reg, 1.0f);
        }
        setC(72, 0.5f); // pL = 2 * 0.5 * eL
        setC(173, 0.5f);
        setC(88, 0.5f);
        setC(181, 0.25f); // the network's output factor 4
        // Every other line writes far from the pair, so nothing overwrites it on the way.
        for (uint16_t reg = 0; reg < CLogicalRegs::kAddressCount; ++reg) {
            setA(reg, 500000);
        }
        setA(36, write);
        setA(37, write + length);
    }

    // Left output of a left impulse, frame by frame.
    std::vector<double> impulseResponse(int32_t frames)
    {
        std::vector<double> in(2 * static_cast<size_t>(frames), 0.0);
        std::vector<double> out(2 * static_cast<size_t>(frames), 0.0);
        in[0] = 1.0;
        emu.process(in.data(), out.data(), frames);
        std::vector<double> left;
        for (int32_t i = 0; i < frames; ++i) {
            left.push_back(out[2 * static_cast<size_t>(i)]);
        }
        return left;
    }

    CEmuSReverb emu;
};

TEST_F(Emulation, DryPathIsTheInputTimesTheDryAndOutputGains)
{
    const float unity = 32767.0f / 32768.0f;
    for (uint16_t reg : {0, 1, 2, 3}) {
        setC(reg, unity);
    }
    setC(180, 0.3f);
    setC(182, 0.7f);
    setC(181, 0.25f);
    setC(183, 0.25f);

    std::mt19937 rng(5);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    std::vector<double> in(2 * 256);
    for (double& x : in) {
        x = sample(rng);
    }
    std::vector<double> out(in.size());
    emu.process(in.data(), out.data(), 256);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_NEAR(out[2 * i], 4.0 * 0.3f * in[2 * i] * unity * unity, kNoiseRoom);
        EXPECT_NEAR(out[2 * i + 1], 4.0 * 0.7f * in[2 * i + 1] * unity * unity, kNoiseRoom);
    }
}

struct DelayCase
{
    int32_t write;
    int32_t length;
};

class DelayPair : public Emulation, public ::testing::WithParamInterface<DelayCase>
{
};

TEST_P(DelayPair, ReadsWhatWasWrittenTheDifferenceOfItsAddressesEarlier)
{
    const DelayCase c = GetParam();
    routeThroughEarlyLine(c.write, c.length);
    const std::vector<double> left = impulseResponse(c.length + 100);
    for (int32_t i = 0; i < c.length + 100; ++i) {
        EXPECT_NEAR(left[static_cast<size_t>(i)], i == c.length ? 1.0 : 0.0, kNoiseRoom) << "frame " << i;
    }
}

// Length 0 reads the word written earlier in the same sample; the last case straddles the end of
// the memory on the very first sample, where the write position wraps from 0 to 2^20 - 1.
INSTANTIATE_TEST_SUITE_P(Lengths, DelayPair,
                         ::testing::Values(DelayCase{1000, 0}, DelayCase{1000, 1}, DelayCase{1000, 441},
                                           DelayCase{5000, 30000}, DelayCase{kWords - 10, 20}));

TEST_F(Emulation, WritePositionMovesDownOneWordPerSampleAndWraps)
{
    EXPECT_EQ(emu.getWritePosition(), 0);
    std::vector<double> in(2 * 4096, 0.0);
    std::vector<double> out(in.size());
    emu.process(in.data(), out.data(), 1);
    EXPECT_EQ(emu.getWritePosition(), kWords - 1);
    for (int32_t done = 1; done < kWords; done += 4096) {
        emu.process(in.data(), out.data(), std::min(4096, kWords - done));
    }
    EXPECT_EQ(emu.getWritePosition(), 0);
}

TEST_F(Emulation, ZeroFramesLeaveOutputStateAndPositionAlone)
{
    routeThroughEarlyLine(1000, 10);
    std::vector<double> in(2 * 20, 0.0);
    std::vector<double> out(in.size(), 0.0);
    in[0] = 1.0;
    emu.process(in.data(), out.data(), 4);

    std::vector<double> untouched(out.size(), 42.0);
    emu.process(in.data() + 8, untouched.data(), 0);
    EXPECT_EQ(emu.getWritePosition(), kWords - 4);
    for (double v : untouched) {
        EXPECT_EQ(v, 42.0);
    }
    // The impulse still arrives exactly where it would have without the empty call.
    emu.process(in.data() + 8, out.data() + 8, 16);
    EXPECT_NEAR(out[2 * 10], 1.0, kNoiseRoom);
    EXPECT_NEAR(out[2 * 9], 0.0, kNoiseRoom);
}

TEST(CEmuSReverb, SilenceAfterRateChangeGivesOnlyTheTinyNormalNoise)
{
    CEmuSReverb emu;
    CFxSReverb layer(&emu, 0);
    for (uint8_t i = 0; i < 11; ++i) {
        layer.setParameter(i, i == 6 ? 50 : i == 10 ? 127 : 10);
    }
    // Loud input first, then the rate change wipes the memory and states.
    std::vector<double> loud(2 * 4800, 0.9);
    std::vector<double> out(loud.size());
    emu.process(loud.data(), out.data(), 4800);
    layer.dspSetSampleRate(44100);

    std::vector<double> silence(2 * 48000, 0.0);
    out.assign(silence.size(), 1.0);
    emu.process(silence.data(), out.data(), 48000);
    double largest = 0.0;
    for (double v : out) {
        largest = std::max(largest, std::fabs(v));
        EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(largest, 1e-10);
}

// The reverb network written out literally, sample by sample, with the modular addressing and
// every factor where it stands; the emulation must compute the same with random registers,
// whose lines collide and straddle the end of the memory.
class LiteralNetwork
{
public:
    LiteralNetwork(const std::vector<double>& c, const std::vector<int32_t>& a) : C(c), A(a), mem(kWords, 0.0)
    {
    }

    void sample(double inL, double inR, double& outL, double& outR)
    {
        const auto M = [&](int n) {
            return mem[static_cast<size_t>((pos + A[static_cast<size_t>(n)]) % kWords)];
        };
        const auto W = [&](int n, double v) {
            mem[static_cast<size_t>((pos + A[static_cast<size_t>(n)]) % kWords)] = v;
        };
        const auto c = [&](int n) { return C[static_cast<size_t>(n)]; };
        const double xL = inL * c(0);
        const double xR = inR * c(1);
        const double hL = c(4) * xL + c(5) * s[0] + c(6) * s[1];
        const double gL = c(7) * hL + c(8) * s[1] + c(9) * s[2];
        s[0] = xL, s[1] = hL, s[2] = gL;
        double d1 = M(1), d2 = M(3), d3 = M(5);
        double u1 = 2 * (c(48) * d1 + c(46) * gL), u2 = 2 * (c(50) * u1 + c(52) * d2),
               u3 = 2 * (c(57) * d3 + c(55) * u2);
        W(0, 2 * (c(49) * d1 + c(47) * gL));
        W(2, 2 * (c(51) * 2 * (c(48) * d1 + c(54) * gL) + c(53) * d2));
        W(4, 2 * (c(58) * d3 + c(56) * u2));
        W(36, c(121) * u3 + c(120) * gL);
        const double hR = c(10) * xR + c(11) * s[3] + c(12) * s[4];
        const double gR = c(13) * hR + c(14) * s[4] + c(15) * s[5];
        s[3] = xR, s[4] = hR, s[5] = gR;
        d1 = M(7), d2 = M(9), d3 = M(11);
        u1 = 2 * (c(61) * d1 + c(59) * gR), u2 = 2 * (c(63) * u1 + c(65) * d2),
        u3 = 2 * (c(70) * d3 + c(68) * u2);
        W(6, 2 * (c(62) * d1 + c(60) * gR));
        W(8, 2 * (c(64) * 2 * (c(61) * d1 + c(67) * gR) + c(66) * d2));
        W(10, 2 * (c(71) * d3 + c(69) * u2));
        W(41, c(123) * u3 + c(122) * gR);
        const double m40 = M(40), m39 = M(39), m37 = M(37), m38 = M(38), m13 = M(13);
        const double e1 = c(127) * m40 + c(126) * m39;
        const double eL = c(124) * m37 + c(125) * m38 + c(128) * e1;
        W(12, 2 * (c(75) * m13 + c(73) * eL));
        const double pL = 2 * (c(74) * m13 + c(72) * eL);
        const double qL = c(16) * pL + c(17) * s[6] + c(18) * s[7];
        s[6] = pL, s[7] = qL;
        const double m44 = M(44), m45 = M(45), m42 = M(42), m43 = M(43), m15 = M(15);
        const double e2 = c(131) * m44 + c(132) * m45;
        const double eR = c(129) * m42 + c(130) * m43 + c(133) * e2;
        W(14, 2 * (c(79) * m15 + c(77) * eR));
        const double pR = 2 * (c(78) * m15 + c(76) * eR);
        const double qR = c(16) * pR + c(17) * s[8] + c(18) * s[9];
        s[8] = pR, s[9] = qR;
        const double m47 = M(47), m48 = M(48), m52 = M(52), m49 = M(49), m50 = M(50), m51 = M(51),
                     m59 = M(59), m17 = M(17);
        const double tL = c(137) * m49 + c(138) * m50 + c(139) * m51 + c(140) * m52 + c(147) * m59;
        W(16, 2 * (c(83) * m17 + c(81) * tL));
        const double fL = c(22) * m52 + c(23) * s[10] + c(24) * s[11];
        s[10] = m52, s[11] = fL;
        W(46, c(148) * fL + qL);
        const double m70 = M(70), m69 = M(69), m71 = M(71), m72 = M(72), m67 = M(67), m68 = M(68),
                     m61 = M(61), m62 = M(62), m66 = M(66), m63 = M(63), m64 = M(64), m65 = M(65),
                     m73 = M(73), m19 = M(19);
        const double tR = c(152) * m63 + c(153) * m64 + c(154) * m65 + c(155) * m66 + c(162) * m73;
        W(18, 2 * (c(87) * m19 + c(85) * tR));
        const double fR = c(25) * m66 + c(26) * s[12] + c(27) * s[13];
        s[12] = m66, s[13] = fR;
        W(60, c(163) * fR + qR);
        const double m56 = M(56), m55 = M(55), m57 = M(57), m58 = M(58), m53 = M(53), m54 = M(54),
                     m21 = M(21), m23 = M(23), m25 = M(25), m27 = M(27);
        double a = 2 * (c(98) * m25 + c(96) * m23), b = 2 * (c(92) * m21 + c(94) * a),
               cc = 2 * (c(100) * b + c(102) * m27);
        double c1 = c(28) * cc + c(29) * s[14] + c(30) * s[15],
               c2 = c(31) * c1 + c(32) * s[15] + c(33) * s[16];
        s[14] = cc, s[15] = c1, s[16] = c2;
        const double mL = c(171) * (c(158) * m69 + c(159) * m70 + c(160) * m71 + c(161) * m72) +
                          c(164) * (c(134) * qL + c(135) * m47 + c(136) * m48) +
                          c(165) * 2 * (c(82) * m17 + c(80) * tL) + c(170) * (c(156) * m67 + c(157) * m68);
        const double oL = 2 * (c(172) * e1 + c(173) * 2 * (c(88) * mL + c(90) * c2));
        W(24, 2 * (c(99) * m25 + c(97) * m23));
        W(22, 2 * (c(93) * m21 + c(95) * a));
        W(26, 2 * (c(101) * b + c(103) * m27));
        W(20, 2 * (c(89) * mL + c(91) * c2));
        const double m29 = M(29), m31 = M(31), m33 = M(33), m35 = M(35);
        a = 2 * (c(114) * m33 + c(112) * m31), b = 2 * (c(108) * m29 + c(110) * a),
        cc = 2 * (c(118) * m35 + c(116) * b);
        c1 = c(37) * cc + c(38) * s[17] + c(39) * s[18], c2 = c(40) * c1 + c(41) * s[18] + c(42) * s[19];
        s[17] = cc, s[18] = c1, s[19] = c2;
        const double mR = c(167) * (c(143) * m55 + c(144) * m56 + c(145) * m57 + c(146) * m58) +
                          c(168) * (c(149) * qR + c(150) * m61 + c(151) * m62) +
                          c(169) * 2 * (c(86) * m19 + c(84) * tR) + c(166) * (c(141) * m53 + c(142) * m54);
        const double oR = 2 * (c(174) * e2 + c(175) * 2 * (c(104) * mR + c(106) * c2));
        W(32, 2 * (c(115) * m33 + c(113) * m31));
        W(30, 2 * (c(109) * m29 + c(111) * a));
        W(34, 2 * (c(119) * m35 + c(117) * b));
        W(28, 2 * (c(107) * c2 + c(105) * mR));
        const double rL = c(34) * oL + c(35) * s[20] + c(36) * s[21];
        const double rR = c(43) * oR + c(44) * s[22] + c(45) * s[23];
        s[20] = oL, s[21] = rL, s[22] = oR, s[23] = rR;
        outL = 4 * (c(181) * (c(176) * rL + c(177) * oL) + c(180) * xL) * c(2);
        outR = 4 * (c(183) * (c(178) * rR + c(179) * oR) + c(182) * xR) * c(3);
        pos = (pos + kWords - 1) % kWords;
    }

private:
    std::vector<double> C;
    std::vector<int32_t> A;
    std::vector<double> mem;
    std::array<double, 24> s{};
    int64_t pos = 0;
};

// How the random registers place the lines: short lines near both ends of the memory, so that
// they collide and wrap (the network then keeps its written order), or lines spread over the
// memory (the left and right halves then run paired), or spread with one right-half read on a
// word the left half writes earlier in the same step (back to the written order).
enum class Placement
{
    Clustered,
    Spread,
    SpreadWithCollision,
};

class RandomNetwork : public ::testing::TestWithParam<Placement>
{
};

TEST_P(RandomNetwork, ComputesTheNetworkAsWrittenWithAnyRegisters)
{
    const Placement placement = GetParam();
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> coefficient(-0.35f, 0.35f);
    std::uniform_int_distribution<int32_t> near(0, 64);
    std::uniform_int_distribution<int32_t> anywhere(0, kWords - 1);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    for (int round = 0; round < 4; ++round) {
        CEmuSReverb emu;
        emu.setSampleRate(48000);
        std::vector<double> c(CLogicalRegs::kCoefficientCount);
        std::vector<int32_t> a(CLogicalRegs::kAddressCount);
        for (uint16_t n = 0; n < c.size(); ++n) {
            const float value = coefficient(rng);
            emu.writeCoefficients(1, &value, &n);
            c[n] = value;
        }
        for (uint16_t n = 0; n < a.size(); ++n) {
            a[n] = placement == Placement::Clustered ? near(rng) + (n % 2 == 0 ? 0 : kWords - 32)
                                                     : anywhere(rng);
        }
        if (placement == Placement::SpreadWithCollision) {
            a[7] = a[0]; // the right diffuser reads what the left one writes in the same step
        }
        for (uint16_t n = 0; n < a.size(); ++n) {
            emu.writeIntRegisters(1, &a[n], &n);
        }
        if (placement != Placement::Clustered) {
            EXPECT_EQ(emu.runsPaired(), placement == Placement::Spread);
        }
        LiteralNetwork literal(c, a);
        std::vector<double> in(2 * 500);
        std::vector<double> out(in.size());
        for (int block = 0; block < 6; ++block) {
            for (double& x : in) {
                x = sample(rng);
            }
            emu.process(in.data(), out.data(), 500);
            for (size_t i = 0; i < 500; ++i) {
                double l = 0.0;
                double r = 0.0;
                literal.sample(in[2 * i], in[2 * i + 1], l, r);
                ASSERT_NEAR(out[2 * i], l, 1e-9 * (1.0 + std::fabs(l)))
                    << "round " << round << " frame " << i;
                ASSERT_NEAR(out[2 * i + 1], r, 1e-9 * (1.0 + std::fabs(r)))
                    << "round " << round << " frame " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, RandomNetwork,
                         ::testing::Values(Placement::Clustered, Placement::Spread,
                                           Placement::SpreadWithCollision));

// Every step of the parameters that move the lines, at every rate bracket, keeps the program's
// addresses below the words the type's emulation holds, and word 0 is never read before the
// sample writes it (the two conditions under which the smaller memory computes the same).
TEST(CFxSReverb, EveryAddressLiesBelowTheAddressedWords)
{
    for (int16_t type : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        const int32_t words = CFxSReverb::addressedWords(type);
        CEmuSReverb emu(words);
        CFxSReverb layer(&emu, type);
        for (int32_t rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000}) {
            layer.dspSetSampleRate(rate);
            for (uint16_t delay : {uint16_t{0}, uint16_t{64}, uint16_t{127}}) {
                layer.setParameter(CFxSReverb::kInitialDelay, delay);
                for (uint16_t room = 0; room < 32; ++room) {
                    layer.setParameter(CFxSReverb::kRoomSize, room);
                    for (uint16_t decay = 0; decay < 64; ++decay) {
                        layer.setParameter(CFxSReverb::kDecay, decay);
                        int32_t highest = 0;
                        for (uint16_t n = 0; n < CLogicalRegs::kAddressCount; ++n) {
                            ASSERT_GE(emu.getAddress(n), 0);
                            highest = std::max(highest, emu.getAddress(n));
                        }
                        ASSERT_LT(highest, words) << "type " << type << " rate " << rate << " room " << room
                                                  << " decay " << decay << " delay " << delay;
                        ASSERT_GT(emu.getAddress(1), 0);
                    }
                }
            }
        }
    }
}

// The emulation sized to what a type's program addresses, its delay lines laid out for the rate,
// computes what the device's 2^20 words do, at the lowest, a middle and the highest rate bracket
// and at the extreme steps.
TEST(CEmuSReverb, MemoryOfTheAddressedWordsComputesWhatTheFullMemoryDoes)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> sample(-0.5, 0.5);
    for (int16_t type : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        const int32_t words = CFxSReverb::addressedWords(type);
        for (int32_t rate : {8000, 48000, 192000}) {
            for (uint16_t extreme : {uint16_t{0}, uint16_t{127}}) {
                CEmuSReverb full;
                CEmuSReverb compact(words);
                CFxSReverb fullLayer(&full, type);
                CFxSReverb compactLayer(&compact, type);
                for (CFxSReverb* layer : {&fullLayer, &compactLayer}) {
                    layer->dspSetSampleRate(rate);
                    for (uint8_t p = 0; p <= CFxSReverb::kMix; ++p) {
                        layer->setParameter(p, p == CFxSReverb::kMix ? 100 : extreme);
                    }
                }
                // The whole memory as the device has it, against the rate's layout in the smaller one.
                full.setMemoryIntervals({});
                ASSERT_EQ(full.activeWords(), kWords);
                const std::string at = "type " + std::to_string(type) + " rate " + std::to_string(rate) +
                                       " steps " + std::to_string(extreme);
                EXPECT_EQ(compact.getMemorySize(), words);
                EXPECT_GT(compact.getAddress(1), 0) << at; // word 0 is written before it is read
                for (uint16_t n = 0; n < CLogicalRegs::kAddressCount; ++n) {
                    ASSERT_GE(compact.getAddress(n), 0) << at;
                    ASSERT_LT(compact.getAddress(n), words) << at << " A[" << n << "]";
                }
                // Past a full turn of the smaller memory, so that it wraps where the full one does not.
                constexpr int32_t kBlock = 4096;
                std::vector<double> in(2 * kBlock);
                std::vector<double> outFull(in.size());
                std::vector<double> outCompact(in.size());
                double worst = 0.0;
                double peak = 0.0;
                for (int32_t done = 0; done < words + 48000; done += kBlock) {
                    for (double& x : in) {
                        x = sample(rng);
                    }
                    full.process(in.data(), outFull.data(), kBlock);
                    compact.process(in.data(), outCompact.data(), kBlock);
                    for (size_t i = 0; i < in.size(); ++i) {
                        worst = std::max(worst, std::fabs(outFull[i] - outCompact[i]));
                        peak = std::max(peak, std::fabs(outFull[i]));
                    }
                }
                EXPECT_LT(worst, kNoiseRoom) << at;
                EXPECT_GT(peak, 1e-3) << at;
            }
        }
    }
}

// How many frames the stages may run at once, from where the lines lie: every register 7000 words
// from the next, then one register moved. Only a word the network writes limits the chunk, by its
// distance to the nearest other register in either direction around the memory (in whole blocks
// of eight frames); on one word, the stages must keep the network's order. An address past a
// smaller memory counts modulo its size.
TEST(CEmuSReverb, StagesRunAsManyFramesAsTheNearestWrittenWordAllows)
{
    struct Case
    {
        const char* what;
        int32_t memoryWords;
        uint16_t reg;
        int32_t address;
        int32_t chunk;
    };
    constexpr int32_t kSpacing = 7000;
    constexpr int32_t kHalf = kWords / 2;
    // Register 0 writes (the left diffuser), 1 and 3 read, 16 writes (the left multi-tap line), 47
    // reads it.
    const Case cases[] = {
        {"lines far apart", kWords, 0, 0, 64},
        {"a read 20 words above a write", kWords, 1, 20, 16},
        {"a read 20 words below a write", kWords, 1, 16 * kSpacing - 20, 16},
        {"two reads 3 words apart", kWords, 1, 3 * kSpacing + 3, 64},
        {"a read 15 words around the end of the memory", kWords, 1, kWords - 15, 8},
        {"a read 15 words around the end of a smaller memory", kHalf, 1, kHalf - 15, 8},
        {"a read past a smaller memory's end, 10 words above a write", kHalf, 1, kHalf + 10, 8},
        {"a read on a write's word, read first in both orders", kWords, 1, 0, 64},
        {"a read on a write's word, the staged order turned", kWords, 47, 16 * kSpacing, 0},
    };
    for (const Case& c : cases) {
        CEmuSReverb emu(c.memoryWords);
        for (uint16_t reg = 0; reg < CLogicalRegs::kAddressCount; ++reg) {
            const int32_t address = reg * kSpacing;
            emu.writeIntRegisters(1, &address, &reg);
        }
        emu.writeIntRegisters(1, &c.address, &c.reg);
        EXPECT_EQ(emu.chunkFrames(), c.chunk) << c.what;
    }
}

TEST(CEmuSReverb, IndicesPastTheRegisterFileReadRegisterZero)
{
    CEmuSReverb emu;
    const uint16_t c0 = 0;
    const float value = 0.125f;
    emu.writeCoefficients(1, &value, &c0);
    const int32_t address = 777;
    emu.writeIntRegisters(1, &address, &c0);
    EXPECT_EQ(emu.getCoefficient(184), 0.125);
    EXPECT_EQ(emu.getCoefficient(65535), 0.125);
    EXPECT_EQ(emu.getAddress(74), 777);
    EXPECT_EQ(emu.getMemorySize(), 0x100000);
    EXPECT_TRUE(emu.isFloatRegister(3));
}

TEST(CReverbNoise, ValuesAreTinyAndBalancedAndInstancesDiffer)
{
    CReverbNoise first;
    CReverbNoise second;
    double sum = 0.0;
    double largest = 0.0;
    bool differ = false;
    const int32_t period = CReverbNoise::kValueCount * CReverbNoise::kOffsetCount;
    for (int32_t i = 0; i < period; ++i) {
        const float a = first.draw();
        const float b = second.draw();
        differ = differ || a != b;
        sum += a;
        largest = std::max(largest, static_cast<double>(std::fabs(a)));
        EXPECT_NE(std::fpclassify(a), FP_SUBNORMAL);
    }
    EXPECT_TRUE(differ);
    EXPECT_LT(largest, 5e-13);
    EXPECT_GT(largest, 1e-13);
    EXPECT_LT(std::fabs(sum / period), 1e-14);
    for (int32_t i = 0; i < CReverbNoise::kOffsetCount; ++i) {
        EXPECT_LT(CReverbNoise::offset(i), 128);
    }
}

TEST(CReverbNoise, ValuesTakenAtOnceAreThoseDrawnOneByOne)
{
    // From every point of the period, in takes of several lengths, across the period's end.
    CReverbNoise drawn;
    CReverbNoise taken = drawn;
    const int32_t lengths[] = {1, 2, 37, 128, CReverbNoise::kMaxTake};
    for (int32_t round = 0; round < 3 * CReverbNoise::kPeriod / 50; ++round) {
        const int32_t count = lengths[round % std::size(lengths)];
        const float* values = taken.take(count);
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(values[i], drawn.draw()) << "round " << round << ", value " << i;
        }
    }
    EXPECT_EQ(taken.draw(), drawn.draw());
}

} // namespace
