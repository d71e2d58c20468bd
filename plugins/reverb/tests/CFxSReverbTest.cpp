#include "plugins/reverb/dsp/CFxSReverb.h"
#include "plugins/reverb/dsp/CEmuSReverb.h"
#include "plugins/reverb/dsp/ReverbRegisterMath.h"
#include "plugins/reverb/dsp/ReverbTables.h"
#include "plugins/reverb/dsp/ReverbTypeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ReverbRegisterMath;

constexpr double kPi = 3.14159265358979323846;

// An emulation that notes which registers each write touches.
class WatchedRegs : public CEmuSReverb
{
public:
    void writeIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers) override
    {
        for (uint16_t i = 0; i < count && registers != nullptr; ++i) {
            addressWrites.insert(registers[i]);
        }
        CEmuSReverb::writeIntRegisters(count, values, registers);
    }
    void writeMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                    const uint16_t* registers) override
    {
        for (uint16_t i = 0; i < count && registers != nullptr; ++i) {
            coefficientWrites.insert(registers[i]);
        }
        CEmuSReverb::writeMixed(count, shortValues, floatValues, registers);
    }
    void forget()
    {
        addressWrites.clear();
        coefficientWrites.clear();
    }

    std::set<uint16_t> addressWrites;
    std::set<uint16_t> coefficientWrites;
};

std::set<uint16_t> range(uint16_t first, uint16_t last)
{
    std::set<uint16_t> regs;
    for (uint16_t r = first; r <= last; ++r) {
        regs.insert(r);
    }
    return regs;
}

std::set<uint16_t> unite(std::initializer_list<std::set<uint16_t>> sets)
{
    std::set<uint16_t> all;
    for (const auto& s : sets) {
        all.insert(s.begin(), s.end());
    }
    return all;
}

// --- Register arithmetic ------------------------------------------------------------------------

TEST(ReverbRegisterMath, LengthsAreTruncatedAndFollowTheRateBracket)
{
    EXPECT_EQ(samplesFromTenMicroseconds(44100, 10000), 4409u);
    EXPECT_EQ(samplesFromTenMicroseconds(48000, 10000), 4799u);
    EXPECT_EQ(samplesFromTenMicroseconds(48001, 10000), 5000u);
    EXPECT_EQ(samplesFromTenthMs(96000, 2000), 19199u); // 2000 * 39321 / 4096 = 19199.7
    EXPECT_EQ(samplesFromTenthMs(44100, 10), 44u);
    // Each bracket scales by (about) its upper rate over 100000 per 10 us.
    const struct
    {
        uint32_t rate;
        double upper;
    } brackets[] = {{8000, 11025},  {11025, 11025}, {22050, 22050}, {25000, 25000},
                    {32000, 32000}, {44100, 44100}, {48000, 48000}, {50000, 50000},
                    {64000, 64000}, {88200, 88200}, {96000, 96000}, {192000, 96000}};
    for (const auto& b : brackets) {
        EXPECT_NEAR(samplesFromTenMicroseconds(b.rate, 50000), b.upper / 2.0, 2.0) << b.rate;
        EXPECT_NEAR(samplesFromTenthMs(b.rate, 2000), b.upper / 5.0, 2.0) << b.rate;
    }
}

TEST(ReverbRegisterMath, StageCoefficientsAndGainWords)
{
    float out[4];
    stageCoefficients(-8192, 6553, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{-8192, 8192, 24576, 6553}));
    stageCoefficients(16384, -77, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{16384, 0, 0, -77}));
    stageCoefficients(11059, -10698, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{11059, 5325, 27443, -10698}));

    EXPECT_EQ(gainWord(64), 8191);
    EXPECT_EQ(gainWord(127), 8191);
    EXPECT_EQ(gainWord(1), 0);
    EXPECT_EQ(gainWord(0), 0);
    EXPECT_EQ(gainWord(33), 2113); // 32767 (32/63)^2 = 8454, shifted
}

// H(e^jw) of a section, evaluated here rather than trusted to any code under test.
double sectionGain(const SectionRecord& s, double frequency, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / rate);
    return std::abs((static_cast<double>(s.b0) + static_cast<double>(s.b1) * z1) /
                    (1.0 - static_cast<double>(s.a1) * z1));
}

struct SectionCase
{
    int32_t kind;
    int32_t frequency; // index into F
    int32_t gain;      // index into G
    int32_t rate;
};

class DesignedSection : public ::testing::TestWithParam<SectionCase>
{
};

TEST_P(DesignedSection, HasItsGainAtDcNyquistAndTheCutoff)
{
    const SectionCase c = GetParam();
    SectionRecord s;
    ASSERT_TRUE(designSection(c.rate, 1, c.kind, c.frequency, c.gain, s));
    const double g = std::pow(10.0, (c.gain - 64) / 20.0);
    const double fc = ReverbTables::kFrequencies[static_cast<size_t>(c.frequency)];
    const double nyquist = c.rate / 2.0;
    const double tolerance = 1e-5 * std::max(g, 1.0);
    switch (c.kind) {
    case kLowPass:
        EXPECT_NEAR(sectionGain(s, 0.0, c.rate), g, tolerance);
        EXPECT_NEAR(sectionGain(s, fc, c.rate), g / std::sqrt(2.0), tolerance);
        EXPECT_NEAR(sectionGain(s, nyquist, c.rate), 0.0, tolerance);
        break;
    case kHighPass:
        EXPECT_NEAR(sectionGain(s, 0.0, c.rate), 0.0, tolerance);
        EXPECT_NEAR(sectionGain(s, fc, c.rate), g / std::sqrt(2.0), tolerance);
        EXPECT_NEAR(sectionGain(s, nyquist, c.rate), g, tolerance);
        break;
    default:
        EXPECT_NEAR(sectionGain(s, 0.0, c.rate), g, tolerance);
        EXPECT_NEAR(sectionGain(s, nyquist, c.rate), 1.0, tolerance);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DesignedSection,
    ::testing::Values(SectionCase{kLowPass, 50, 64, 48000}, SectionCase{kLowPass, 34, 70, 44100},
                      SectionCase{kHighPass, 4, 64, 48000}, SectionCase{kHighPass, 52, 60, 96000},
                      SectionCase{kLowShelf, 32, 66, 48000}, SectionCase{kLowShelf, 10, 58, 44100},
                      SectionCase{kLowShelf, 59, 64, 32000}));

TEST(ReverbRegisterMath, FrequenciesNearHalfTheRateUseKEight)
{
    SectionRecord s;
    ASSERT_TRUE(designSection(32000, 1, kLowPass, 60, 64, s));
    EXPECT_FLOAT_EQ(s.b0, 8.0f / 9.0f);
    EXPECT_FLOAT_EQ(s.a1, -7.0f / 9.0f);
    EXPECT_FALSE(designSection(48000, 2, kLowPass, 30, 64, s));
    EXPECT_EQ(s.b0, 0.0f);
}

// --- The layer ------------------------------------------------------------------------------------

class Layer : public ::testing::TestWithParam<int16_t>
{
protected:
    float coefficient(uint16_t reg) { return static_cast<float>(regs.getCoefficient(reg)); }

    WatchedRegs regs;
};

TEST_P(Layer, StartsFromTheTypesInitialRegistersAndNoGroupWritesThemAgain)
{
    const int16_t type = GetParam();
    CFxSReverb layer(&regs, type);
    std::set<uint16_t> initial;
    for (const CUpCalcRegister& entry : ReverbTables::kInitialRegisters[static_cast<size_t>(type)]) {
        EXPECT_FLOAT_EQ(coefficient(entry.reg), entry.raw / 32768.0f) << "C[" << entry.reg << "]";
        initial.insert(entry.reg);
    }
    ASSERT_EQ(initial.size(), 56u);

    regs.forget();
    for (uint8_t group = 0; group <= 10; ++group) {
        layer.setParameter(group, 5);
    }
    for (uint16_t reg : regs.coefficientWrites) {
        EXPECT_EQ(initial.count(reg), 0u) << "group writes initial register C[" << reg << "]";
    }
}

TEST_P(Layer, ConstructionComputesTimeAddressesAndBothRatioGroups)
{
    regs.forget();
    CFxSReverb layer(&regs, GetParam());
    EXPECT_EQ(regs.addressWrites, range(0, 73));
    // Reverb Time, High Ratio and Low Ratio groups, besides the initial registers.
    for (uint16_t reg : {134, 148, 163, 72, 88, 119, 16, 39, 7, 42}) {
        EXPECT_EQ(regs.coefficientWrites.count(reg), 1u) << reg;
    }
    // Diffusion, HPF, LPF and Mix wait for their parameters.
    for (uint16_t reg : {120, 4, 34, 180}) {
        EXPECT_EQ(regs.coefficientWrites.count(reg), 0u) << reg;
    }
}

// Where each delay line may read: the region layout of the reverb program.
struct Region
{
    int32_t start;
    int32_t length;
};

void expectInside(int32_t address, Region region, const std::string& what)
{
    EXPECT_GE(address, region.start) << what;
    EXPECT_LT(address, region.start + region.length) << what;
}

TEST_P(Layer, EveryAddressStaysInsideItsRegionAtEveryRateAndExtremeStep)
{
    const int16_t type = GetParam();
    CFxSReverb layer(&regs, type);
    const bool hall = type == 0;
    const bool plate = type == 2;
    // Stage lines: (write register, region start); regions of 28800 words from 48000 to 163200
    // and from 211200 to 326400, of 9600 words elsewhere.
    const int32_t stageStarts[18][2] = {{0, 0},       {2, 9600},    {4, 19200},   {12, 28800},  {16, 38400},
                                        {20, 48000},  {22, 76800},  {24, 105600}, {26, 134400}, {6, 163200},
                                        {8, 172800},  {10, 182400}, {14, 192000}, {18, 201600}, {28, 211200},
                                        {30, 240000}, {32, 268800}, {34, 297600}};
    const int32_t rightEarly = plate ? 355200 : 388800;
    const int32_t leftLate = hall ? 456000 : type == 1 ? 451200 : 388800;
    const int32_t rightLate = hall ? 504000 : type == 1 ? 499200 : 436800;

    for (int32_t rate :
         {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 50000, 64000, 88200, 96000, 192000}) {
        layer.dspSetSampleRate(rate);
        for (uint16_t room : {0, 31}) {
            for (uint16_t decay : {0, 63}) {
                for (uint16_t delay : {0, 127}) {
                    layer.setParameter(CFxSReverb::kRoomSize, room);
                    layer.setParameter(CFxSReverb::kDecay, decay);
                    layer.setParameter(CFxSReverb::kInitialDelay, delay);
                    const std::string at = "rate " + std::to_string(rate) + " room " + std::to_string(room) +
                                           " decay " + std::to_string(decay) + " delay " +
                                           std::to_string(delay);
                    for (const auto& line : stageStarts) {
                        const auto write = static_cast<uint16_t>(line[0]);
                        const int32_t length = line[1] >= 48000 && line[1] < 163200 ? 28800
                                               : line[1] >= 211200                  ? 28800
                                                                                    : 9600;
                        EXPECT_EQ(regs.getAddress(write), line[1]) << at;
                        expectInside(regs.getAddress(write + 1), {line[1], length},
                                     "A[" + std::to_string(write + 1) + "] " + at);
                    }
                    EXPECT_EQ(regs.getAddress(36), 326400);
                    EXPECT_EQ(regs.getAddress(41), rightEarly);
                    for (uint16_t a = 37; a <= 40; ++a) {
                        expectInside(regs.getAddress(a), {326400, rightEarly - 326400},
                                     "A[" + std::to_string(a) + "] " + at);
                    }
                    for (uint16_t a = 42; a <= 45; ++a) {
                        expectInside(regs.getAddress(a), {rightEarly, leftLate - rightEarly},
                                     "A[" + std::to_string(a) + "] " + at);
                    }
                    if (hall) {
                        EXPECT_GE(regs.getAddress(40), 326400 + 1) << at;
                    }
                    EXPECT_EQ(regs.getAddress(46), leftLate);
                    EXPECT_EQ(regs.getAddress(60), rightLate);
                    for (uint16_t k = 1; k <= 13; ++k) {
                        if (!hall && k == 13) {
                            EXPECT_EQ(regs.getAddress(46 + k), 0);
                            EXPECT_EQ(regs.getAddress(60 + k), 0);
                            continue;
                        }
                        expectInside(regs.getAddress(46 + k), {leftLate, rightLate - leftLate},
                                     "A[" + std::to_string(46 + k) + "] " + at);
                        expectInside(regs.getAddress(60 + k), {rightLate, 48000},
                                     "A[" + std::to_string(60 + k) + "] " + at);
                    }
                }
            }
        }
    }
}

// Every address the layer writes at every step of room size, decay and initial delay together
// lies within the reach of the writer at or below it, and the farthest of them is the reach: by
// brute force through the layer's own writes, not by the intervals' shortcut over the delay.
TEST_P(Layer, EveryAddressAtEveryStepLiesWithinItsWritersReach)
{
    // Keeps the addresses and nothing else, so that four million writes stay quick.
    struct AddressRegs : CLogicalRegs
    {
        AddressRegs() { addresses_ = values.data(); }
        std::array<int32_t, kAddressCount> values{};
    };
    const int16_t type = GetParam();
    for (int32_t rate : {8000, 44100, 48000, 96000, 192000}) {
        AddressRegs addresses;
        CFxSReverb layer(&addresses, type);
        layer.dspSetSampleRate(rate);
        const CFxSReverb::MemoryLayout layout = CFxSReverb::memoryIntervals(type, rate);
        ASSERT_EQ(layout.front().start, 0);
        std::array<int32_t, CFxSReverb::kWriterCount> farthest{};
        farthest.fill(-1);
        for (uint16_t delay = 0; delay < ReverbTables::kInitialDelayCount; ++delay) {
            layer.setParameter(CFxSReverb::kInitialDelay, delay);
            for (uint16_t room = 0; room < ReverbTypeTables::kRoomSteps; ++room) {
                layer.setParameter(CFxSReverb::kRoomSize, room);
                for (uint16_t decay = 0; decay < ReverbTypeTables::kDecaySteps; ++decay) {
                    layer.setParameter(CFxSReverb::kDecay, decay);
                    for (int32_t address : addresses.values) {
                        const auto below = std::upper_bound(layout.begin(), layout.end(), address,
                                                            [](int32_t a, const MemoryInterval& interval) {
                                                                return a < interval.start;
                                                            }) -
                                           1;
                        ASSERT_LE(address - below->start, below->reach)
                            << "rate " << rate << " room " << room << " decay " << decay << " delay " << delay
                            << " address " << address;
                        int32_t& seen = farthest[static_cast<size_t>(below - layout.begin())];
                        seen = std::max(seen, address - below->start);
                    }
                }
            }
        }
        for (size_t k = 0; k < layout.size(); ++k) {
            EXPECT_GT(layout[k].start, k == 0 ? -1 : layout[k - 1].start);
            EXPECT_EQ(farthest[k], layout[k].reach) << "rate " << rate << " writer at " << layout[k].start;
        }
    }
}

TEST_P(Layer, StepsPastATableReadItsLastRow)
{
    const int16_t type = GetParam();
    WatchedRegs other;
    CFxSReverb wild(&regs, type);
    CFxSReverb tame(&other, type);
    const struct
    {
        uint8_t index;
        uint16_t wild;
        uint16_t last;
    } cases[] = {{CFxSReverb::kReverbTime, 127, 69}, {CFxSReverb::kRoomSize, 120, 31},
                 {CFxSReverb::kDecay, 90, 63},       {CFxSReverb::kDiffusion, 100, 10},
                 {CFxSReverb::kHpf, 127, 60},        {CFxSReverb::kLpf, 99, 60},
                 {CFxSReverb::kHighRatio, 50, 10},   {CFxSReverb::kLowFreq, 127, 60}};
    for (const auto& c : cases) {
        wild.setParameter(c.index, c.wild);
        tame.setParameter(c.index, c.last);
        EXPECT_EQ(wild.getValueA(c.index), std::min<uint16_t>(c.wild, 127));
    }
    for (uint16_t reg = 0; reg < CLogicalRegs::kCoefficientCount; ++reg) {
        EXPECT_EQ(regs.getCoefficient(reg), other.getCoefficient(reg)) << "C[" << reg << "]";
    }
    for (uint16_t reg = 0; reg < CLogicalRegs::kAddressCount; ++reg) {
        EXPECT_EQ(regs.getAddress(reg), other.getAddress(reg)) << "A[" << reg << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Layer, ::testing::Values(int16_t{0}, int16_t{1}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return std::string(info.param == 0   ? "Hall"
                                                : info.param == 1 ? "Room"
                                                                  : "Plate");
                         });

TEST(CFxSReverb, PlateRightChainReadsAtTheLengthsOfOtherColumns)
{
    CEmuSReverb regs;
    CFxSReverb layer(&regs, 2);
    layer.setParameter(CFxSReverb::kRoomSize, 20);
    const auto length = [&](uint16_t write) { return regs.getAddress(write + 1) - regs.getAddress(write); };
    EXPECT_EQ(length(28), length(20)); // k 5
    EXPECT_EQ(length(32), length(24)); // k 7
    EXPECT_EQ(length(34), length(26)); // k 8
    const int32_t k15 =
        static_cast<int32_t>(samplesFromTenMicroseconds(44100, ReverbTypeTables::kStageLengths[2][20][15]));
    EXPECT_EQ(length(30), k15);
}

TEST(CFxSReverb, HallEarlyTapBehindTheLineStartStaysOneWordPastIt)
{
    CEmuSReverb regs;
    CFxSReverb layer(&regs, 0);
    layer.setParameter(CFxSReverb::kRoomSize, 0);
    layer.setParameter(CFxSReverb::kDecay, 0);
    layer.setParameter(CFxSReverb::kInitialDelay, 0);
    EXPECT_EQ(regs.getAddress(40), 326400 + 1);
    EXPECT_EQ(regs.getAddress(45), 388800 + 1);
}

TEST(CFxSReverb, MixDiffusionAndLowRatioGroups)
{
    CEmuSReverb regs;
    CFxSReverb hall(&regs, 0);
    hall.setParameter(CFxSReverb::kMix, 64);
    EXPECT_EQ(regs.getCoefficient(180), 8191.0 / 32768.0);
    EXPECT_EQ(regs.getCoefficient(181), 8191.0 / 32768.0);
    hall.setParameter(CFxSReverb::kMix, 127);
    EXPECT_EQ(regs.getCoefficient(180), 0.0);
    EXPECT_EQ(regs.getCoefficient(183), 8191.0 / 32768.0);
    hall.setParameter(CFxSReverb::kMix, 1);
    EXPECT_EQ(regs.getCoefficient(181), 0.0);
    EXPECT_EQ(regs.getCoefficient(182), 8191.0 / 32768.0);

    hall.setParameter(CFxSReverb::kDiffusion, 3);
    EXPECT_EQ(regs.getCoefficient(120), 1.0f - 0.3f);
    EXPECT_EQ(regs.getCoefficient(123), 0.3f);

    // Low Ratio 10 is flat; 14 is limited to +2 dB for Hall and +1 dB for Room.
    hall.setParameter(CFxSReverb::kLowFreq, 20);
    hall.setParameter(CFxSReverb::kLowRatio, 10);
    EXPECT_FLOAT_EQ(static_cast<float>(regs.getCoefficient(7)), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(regs.getCoefficient(8)), -static_cast<float>(regs.getCoefficient(9)));
    const auto dcGain = [&](uint16_t first) {
        return (regs.getCoefficient(first) + regs.getCoefficient(first + 1)) /
               (1.0 - regs.getCoefficient(first + 2));
    };
    hall.setParameter(CFxSReverb::kLowRatio, 14);
    EXPECT_NEAR(dcGain(31), std::pow(10.0, 2.0 / 20.0), 1e-5);
    CEmuSReverb roomRegs;
    CFxSReverb room(&roomRegs, 1);
    room.setParameter(CFxSReverb::kLowFreq, 20);
    room.setParameter(CFxSReverb::kLowRatio, 14);
    EXPECT_NEAR((roomRegs.getCoefficient(40) + roomRegs.getCoefficient(41)) /
                    (1.0 - roomRegs.getCoefficient(42)),
                std::pow(10.0, 1.0 / 20.0), 1e-5);
}

TEST(CFxSReverb, ProgramsAboveFiveFreezeTheRegistersAndReturningRecomputesTheLiveGroupsOnly)
{
    WatchedRegs regs;
    CFxSReverb layer(&regs, 1);
    for (uint8_t i = 0; i <= 10; ++i) {
        layer.setParameter(i, 20);
    }
    layer.selectProgram(0);
    layer.applyProgram();
    const double timeBefore = regs.getCoefficient(148);

    layer.selectProgram(6);
    layer.applyProgram();
    EXPECT_EQ(layer.getProgramKind(), 0);
    regs.forget();
    layer.setParameter(CFxSReverb::kMix, 64);
    layer.setParameter(CFxSReverb::kReverbTime, 60);
    EXPECT_TRUE(regs.coefficientWrites.empty());
    EXPECT_EQ(layer.getValueA(CFxSReverb::kMix), 64);

    layer.selectProgram(0);
    layer.applyProgram();
    EXPECT_EQ(regs.coefficientWrites, unite({range(120, 123), range(4, 6), range(10, 12), range(34, 36),
                                             range(43, 45), range(180, 183)}));
    EXPECT_TRUE(regs.addressWrites.empty());
    EXPECT_EQ(regs.getCoefficient(180), 8191.0 / 32768.0);
    EXPECT_EQ(regs.getCoefficient(148), timeBefore);

    // Once applied, the same program again recomputes nothing.
    regs.forget();
    layer.selectProgram(0);
    layer.applyProgram();
    EXPECT_TRUE(regs.coefficientWrites.empty());
    layer.selectProgram(3);
    EXPECT_EQ(layer.getProgramKind(), 3);
}

TEST(CFxSReverb, GenericInterface)
{
    CEmuSReverb regs;
    CFxSReverb layer(&regs, 0);
    EXPECT_EQ(layer.setValueA(16, 3), CUpCalc::kBadIndex);
    EXPECT_EQ(layer.command(1, 2, 300), CUpCalc::kOk);
    EXPECT_EQ(layer.getValueA(2), 127);
    EXPECT_EQ(layer.command(2, 5, 40000), CUpCalc::kOk);
    EXPECT_EQ(layer.getValueB(5), 30000);
    EXPECT_EQ(layer.command(2, 2, 20000), CUpCalc::kOk);
    EXPECT_EQ(layer.getValueB(2), 10000);
    EXPECT_EQ(layer.command(2, 32, 1), CUpCalc::kBadIndex);
    for (uint8_t code : {0, 3, 10, 20, 70, 71, 72, 99}) {
        EXPECT_EQ(layer.command(code, 0, 0), CUpCalc::kNotSupported) << int(code);
    }
    CUpCalcInitInfo init;
    layer.getInitInfo(&init);
    EXPECT_EQ(init.count, 56);
    EXPECT_EQ(init.registers[6].reg, 48);
    EXPECT_EQ(init.registers[6].raw, 11468);
    CUpCalcTable a;
    layer.getRangeInfoA(&a);
    EXPECT_EQ(a.count, 16);
    EXPECT_EQ(a.table[15], 163);
    EXPECT_EQ(layer.getMaxA(16), 0);
    EXPECT_EQ(layer.getMaxB(18), 10000);
    EXPECT_EQ(layer.dspGetMemorySize(), 0x100000);
}

// --- The authored tables ----------------------------------------------------------------------------

TEST(ReverbTypeTables, HoldTheKnownHallRows)
{
    using namespace ReverbTypeTables;
    const std::vector<int16_t> ts0 = {0,     0,     16302, -655, -16367, 999,   15892,  -327,
                                      16384, 0,     -1638, 1638, 16367,  -1359, -16367, 737,
                                      15892, -1638, 16384, 0,    -16,    -16};
    const std::vector<int16_t> ts69 = {-8192, 6553,  11059, -10698, 7159,   -6488,  10240, -9633,
                                       16384, 0,     -6553, 5242,   10092,  -10502, 10420, -8929,
                                       8536,  -8585, 16384, 0,      -24576, -24576};
    EXPECT_EQ(std::vector<int16_t>(kStages[0][0], kStages[0][0] + 22), ts0);
    EXPECT_EQ(std::vector<int16_t>(kStages[0][69], kStages[0][69] + 22), ts69);
    const std::vector<uint16_t> rl0 = {100, 168, 0, 295, 517, 5456, 7272, 5152, 907,
                                       91,  143, 0, 268, 517, 6365, 7272, 5454, 1816};
    const std::vector<uint16_t> rl31 = {995, 1637, 0, 2830, 5007, 24544, 13331, 3937, 9982,
                                        864, 1349, 0, 2576, 5007, 26068, 13939, 3939, 11819};
    EXPECT_EQ(std::vector<uint16_t>(kStageLengths[0][0], kStageLengths[0][0] + 18), rl0);
    EXPECT_EQ(std::vector<uint16_t>(kStageLengths[0][31], kStageLengths[0][31] + 18), rl31);
    const std::vector<int16_t> dt0 = {-3980, 21298, 5898, 3276, 4915, -5941, 20643, 6553, 3276, 4915};
    EXPECT_EQ(std::vector<int16_t>(kDecay[0][0], kDecay[0][0] + 10), dt0);
    const std::vector<uint16_t> el31 = {7449,  9723, 14077, 3991,  6603,  12989, 15093, 23800, 30259,
                                        38821, 3991, 9796,  16689, 23438, 39909, 43320, 44916};
    EXPECT_EQ(std::vector<uint16_t>(kLeftTaps[0][31], kLeftTaps[0][31] + 17), el31);
}

TEST(ReverbTypeTables, FeedbackGrowsWithReverbTimeAndStaysBelowOne)
{
    using namespace ReverbTypeTables;
    for (int32_t type = 0; type < kTypeCount; ++type) {
        for (int32_t t = 1; t < kTimeSteps; ++t) {
            for (int32_t column : {20, 21}) {
                EXPECT_LE(kStages[type][t][column], kStages[type][t - 1][column]) << type << " " << t;
                EXPECT_GT(kStages[type][t][column], -32768) << type << " " << t;
            }
        }
        // Room and Plate have no thirteenth late tap.
        if (type != 0) {
            for (int32_t t = 0; t < kTimeSteps; ++t) {
                EXPECT_EQ(kTapGains[type][t][26], 0);
                EXPECT_EQ(kTapGains[type][t][27], 0);
            }
        }
    }
}

} // namespace
