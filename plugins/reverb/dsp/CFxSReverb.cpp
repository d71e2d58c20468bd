#include "plugins/reverb/dsp/CFxSReverb.h"

#include "plugins/reverb/dsp/CLogicalRegs.h"
#include "plugins/reverb/dsp/ReverbTables.h"
#include "plugins/reverb/dsp/ReverbTypeTables.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace ReverbRegisterMath;

namespace {

constexpr uint16_t kRangeCountA = 16;
constexpr uint16_t kRangeCountB = 32;

// Descriptor tables of the generic interface; nothing in this system reads their entries.
constexpr std::array<uint16_t, kRangeCountA> kDescriptorA = [] {
    std::array<uint16_t, kRangeCountA> table{};
    table.fill(163);
    return table;
}();
constexpr std::array<uint16_t, kRangeCountB> kDescriptorB = [] {
    std::array<uint16_t, kRangeCountB> table{};
    table.fill(163);
    return table;
}();

// Maxima of valuesB (minimum 0), the same for every program.
constexpr std::array<int16_t, kRangeCountB> kMaxB = {
    2000, 2000, 10000, 2000, 2000, 30000, 2000, 2000, 30000, 2000, 2000, 30000, 2000, 2000, 30000, 2000,
    2000, 2000, 10000, 2000, 2000, 30000, 2000, 2000, 30000, 2000, 2000, 30000, 2000, 2000, 30000, 2000};

// One delay line of the tank: write and read address registers, region start, length column k.
struct StageLine
{
    uint16_t write;
    uint16_t read;
    int32_t start;
    int32_t column;
};
constexpr std::array<StageLine, 18> kStageLines = {{
    {0, 1, 0, 0},
    {2, 3, 9600, 1},
    {4, 5, 19200, 2},
    {12, 13, 28800, 3},
    {16, 17, 38400, 4},
    {20, 21, 48000, 5},
    {22, 23, 76800, 6},
    {24, 25, 105600, 7},
    {26, 27, 134400, 8},
    {6, 7, 163200, 9},
    {8, 9, 172800, 10},
    {10, 11, 182400, 11},
    {14, 15, 192000, 12},
    {18, 19, 201600, 13},
    {28, 29, 211200, 14},
    {30, 31, 240000, 15},
    {32, 33, 268800, 16},
    {34, 35, 297600, 17},
}};
// The Plate's right late chain reads at the lengths of other columns.
int32_t plateColumn(const StageLine& line)
{
    switch (line.read) {
    case 29:
        return 5;
    case 31:
        return 15;
    case 33:
        return 7;
    case 35:
        return 8;
    default:
        return line.column;
    }
}

constexpr int32_t kLeftEarlyStart = 326400;
constexpr std::array<int32_t, 3> kRightEarlyStart = {388800, 388800, 355200};
constexpr std::array<int32_t, 3> kLeftLateStart = {456000, 451200, 388800};
constexpr std::array<int32_t, 3> kRightLateStart = {504000, 499200, 436800};
constexpr int32_t kRightLateWords = 48000;

// Address registers and their values, in the order they are written.
struct AddressList
{
    std::array<uint16_t, CLogicalRegs::kAddressCount> registers{};
    std::array<int32_t, CLogicalRegs::kAddressCount> values{};
    uint16_t count = 0;

    void put(int32_t reg, int32_t address)
    {
        registers[count] = static_cast<uint16_t>(reg);
        values[count] = address;
        ++count;
    }
};

// Lengths in 10 us units as samples at the rate.
struct Samples
{
    uint32_t rate;
    int32_t operator()(int32_t length) const
    {
        return static_cast<int32_t>(samplesFromTenMicroseconds(rate, static_cast<uint32_t>(length)));
    }
};

// The 18 stage lines: write and read address of each (room size r).
void stageAddresses(int32_t table, uint32_t rate, int32_t r, AddressList& out)
{
    const Samples S{rate};
    const uint16_t* rl = ReverbTypeTables::kStageLengths[table][r];
    const bool plate = table == ReverbTables::kPlate;
    for (const StageLine& line : kStageLines) {
        const int32_t column = plate ? plateColumn(line) : line.column;
        out.put(line.write, line.start);
        out.put(line.read, line.start + S(rl[column]));
    }
}

// The early lines: five addresses a side, from A[36] and A[41] (room size r, decay d, initial
// delay step i). Each is its line's start, or the start plus the delay and lengths of r and d.
void earlyAddresses(int32_t table, uint32_t rate, int32_t r, int32_t d, int32_t i, AddressList& out)
{
    const Samples S{rate};
    const int16_t* dt = ReverbTypeTables::kDecay[table][d];
    const int32_t delay =
        static_cast<int32_t>(samplesFromTenthMs(rate, ReverbTables::kInitialDelays[static_cast<size_t>(i)]));
    const bool hall = table == ReverbTables::kHall;
    const bool plate = table == ReverbTables::kPlate;
    const auto early = [&](int32_t first, int32_t start, int32_t offset, const uint16_t* taps) {
        const int32_t e0 = std::max<int32_t>(static_cast<int16_t>(offset + taps[0]), 0);
        const int32_t a1 = start + delay + S(e0);
        const int32_t a2 = a1 + S(taps[1]);
        int32_t a3 = 0;
        int32_t a4 = 0;
        if (hall) {
            a3 = a2 + S(taps[2]);
            a4 = a1 - S(taps[3]);
            // A tap behind the line's start would read what was written 2^20 samples ago.
            if (a4 <= start) {
                a4 = start + 1;
            }
        } else if (plate) {
            a3 = start + S(taps[2]);
            a4 = start + S(taps[3]);
        } else {
            a3 = a2 + S(taps[2]);
            a4 = a3 + S(taps[3]);
        }
        out.put(first, start);
        out.put(first + 1, a1);
        out.put(first + 2, a2);
        out.put(first + 3, a3);
        out.put(first + 4, a4);
    };
    early(36, kLeftEarlyStart, dt[0], ReverbTypeTables::kLeftTaps[table][r]);
    early(41, kRightEarlyStart[static_cast<size_t>(table)], dt[5], ReverbTypeTables::kRightTaps[table][r]);
}

// The late lines: a start and 13 taps a side, 13 for Hall, 12 for Room and Plate (the last register
// then holds 0).
void lateAddresses(int32_t table, uint32_t rate, int32_t r, AddressList& out)
{
    const Samples S{rate};
    const int32_t lateTaps = table == ReverbTables::kHall ? 13 : 12;
    const auto late = [&](int32_t first, int32_t start, const uint16_t* taps) {
        out.put(first, start);
        for (int32_t k = 0; k < 13; ++k) {
            out.put(first + 1 + k, k < lateTaps ? start + S(taps[4 + k]) : 0);
        }
    };
    late(46, kLeftLateStart[static_cast<size_t>(table)], ReverbTypeTables::kLeftTaps[table][r]);
    late(60, kRightLateStart[static_cast<size_t>(table)], ReverbTypeTables::kRightTaps[table][r]);
}

// First-order sections of each filter group, three consecutive registers each.
constexpr uint16_t kHighPassSections[2][3] = {{4, 5, 6}, {10, 11, 12}};
constexpr uint16_t kLowPassSections[2][3] = {{34, 35, 36}, {43, 44, 45}};
constexpr uint16_t kDampingSections[6][3] = {{16, 17, 18}, {19, 20, 21}, {22, 23, 24},
                                             {25, 26, 27}, {28, 29, 30}, {37, 38, 39}};
constexpr uint16_t kLowShelfSections[4][3] = {{7, 8, 9}, {13, 14, 15}, {31, 32, 33}, {40, 41, 42}};

int16_t saturate16(float raw)
{
    return static_cast<int16_t>(std::clamp(std::lround(raw), -32768L, 32767L));
}

} // namespace

CFxSReverb::CFxSReverb(CLogicalRegs* registers, int16_t type)
    : CFxBase(registers), type_(type), table_(ReverbTables::typeIndex(type))
{
    initialise();
}

int32_t CFxSReverb::addressedWords(int16_t type)
{
    return kRightLateStart[static_cast<size_t>(ReverbTables::typeIndex(type))] + kRightLateWords;
}

CFxSReverb::MemoryLayout CFxSReverb::memoryIntervals(int16_t type, int32_t rate)
{
    const int32_t table = ReverbTables::typeIndex(type);
    const auto t = static_cast<size_t>(table);
    MemoryLayout layout{};
    for (size_t k = 0; k < kStageLines.size(); ++k) {
        layout[k].start = kStageLines[k].start;
    }
    layout[18].start = kLeftEarlyStart;
    layout[19].start = kRightEarlyStart[t];
    layout[20].start = kLeftLateStart[t];
    layout[21].start = kRightLateStart[t];
    std::sort(layout.begin(), layout.end(),
              [](const MemoryInterval& a, const MemoryInterval& b) { return a.start < b.start; });
    const auto writerBelow = [&](int32_t address) {
        return std::upper_bound(layout.begin(), layout.end(), address,
                                [](int32_t a, const MemoryInterval& interval) { return a < interval.start; }) -
               1;
    };
    const auto include = [&](const AddressList& lines) {
        for (uint16_t n = 0; n < lines.count; ++n) {
            MemoryInterval& interval = *writerBelow(lines.values[n]);
            interval.reach = std::max(interval.reach, lines.values[n] - interval.start);
        }
    };

    // Every early address is its line's start, or the start plus the initial delay and lengths of
    // room size and decay, so it moves monotonically with the delay: at the shortest and the
    // longest delay it takes its extremes. Unless it then lies beyond a writer, these two give its
    // highest distance above its writer; otherwise every delay step counts.
    const auto ur = static_cast<uint32_t>(rate);
    const auto delayAt = [ur](int32_t i) {
        return samplesFromTenthMs(ur, ReverbTables::kInitialDelays[static_cast<size_t>(i)]);
    };
    int32_t shortest = 0;
    int32_t longest = 0;
    for (int32_t i = 1; i < ReverbTables::kInitialDelayCount; ++i) {
        shortest = delayAt(i) < delayAt(shortest) ? i : shortest;
        longest = delayAt(i) > delayAt(longest) ? i : longest;
    }
    for (int32_t r = 0; r < ReverbTypeTables::kRoomSteps; ++r) {
        AddressList fixed;
        stageAddresses(table, ur, r, fixed);
        lateAddresses(table, ur, r, fixed);
        include(fixed);
        for (int32_t d = 0; d < ReverbTypeTables::kDecaySteps; ++d) {
            AddressList low;
            AddressList high;
            earlyAddresses(table, ur, r, d, shortest, low);
            earlyAddresses(table, ur, r, d, longest, high);
            bool sameWriter = true;
            for (uint16_t n = 0; n < low.count; ++n) {
                sameWriter = sameWriter && writerBelow(low.values[n]) == writerBelow(high.values[n]);
            }
            include(low);
            include(high);
            for (int32_t i = 0; !sameWriter && i < ReverbTables::kInitialDelayCount; ++i) {
                AddressList each;
                earlyAddresses(table, ur, r, d, i, each);
                include(each);
            }
        }
    }
    return layout;
}

int32_t CFxSReverb::dspSetSampleRate(int32_t rate)
{
    if (registers() != nullptr) {
        const MemoryLayout layout = memoryIntervals(type_, rate);
        registers()->setMemoryIntervals(layout);
    }
    return CFxBase::dspSetSampleRate(rate);
}

void CFxSReverb::initialise()
{
    for (const CUpCalcRegister& entry : ReverbTables::kInitialRegisters[static_cast<size_t>(table_)]) {
        const float raw = entry.raw;
        writeRaw(1, &entry.reg, &raw);
    }
    computeGroup(kReverbTime);
    computeGroup(kInitialDelay);
    computeGroup(kHighRatio);
    computeGroup(kLowRatio);
}

void CFxSReverb::recomputeAll()
{
    dspSetBulkUpdate(true);
    if (program_ <= kLastLiveProgram) {
        recomputeLiveGroups();
    }
    dspSetBulkUpdate(false);
}

void CFxSReverb::recomputeA(uint8_t index)
{
    if (program_ <= kLastLiveProgram) {
        computeGroup(index);
    }
}

void CFxSReverb::recomputeB(uint8_t index)
{
    if (program_ <= kLastLiveProgram) {
        computeGroupB(index);
    }
}

void CFxSReverb::getInitInfo(CUpCalcInitInfo* out)
{
    if (out != nullptr) {
        out->count = ReverbTables::kInitialRegisterCount;
        out->registers = ReverbTables::kInitialRegisters[ReverbTables::kHall].data();
    }
}

void CFxSReverb::getRangeInfoA(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{kRangeCountA, kDescriptorA.data()};
    }
}

void CFxSReverb::getRangeInfoB(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{kRangeCountB, kDescriptorB.data()};
    }
}

int16_t CFxSReverb::getMaxA(uint8_t index)
{
    return index < kRangeCountA ? 127 : 0;
}

int16_t CFxSReverb::getMinA(uint8_t)
{
    return 0;
}

int16_t CFxSReverb::getMaxB(uint8_t index)
{
    return index < kRangeCountB ? kMaxB[index] : 0;
}

int16_t CFxSReverb::getMinB(uint8_t)
{
    return 0;
}

int16_t CFxSReverb::getProgramKind()
{
    return program_ <= kLastLiveProgram ? program_ : 0;
}

void CFxSReverb::recomputeLiveGroups()
{
    computeGroup(kDiffusion);
    computeGroup(kHpf);
    computeGroup(kLpf);
    computeGroup(kMix);
}

void CFxSReverb::computeGroup(uint8_t group)
{
    switch (group) {
    case kReverbTime:
        computeReverbTime();
        break;
    case kInitialDelay:
    case kDecay:
    case kRoomSize:
        computeAddresses();
        break;
    case kDiffusion:
        computeDiffusion();
        break;
    case kHpf:
        computeHighPass();
        break;
    case kLpf:
        computeLowPass();
        break;
    case kHighRatio:
        computeHighRatio();
        break;
    case kLowRatio:
    case kLowFreq:
        computeLowShelf();
        break;
    case kMix:
        computeMix();
        break;
    default:
        break;
    }
}

int32_t CFxSReverb::step(uint8_t index, int32_t maximum) const
{
    return std::min<int32_t>(valuesA_[index], maximum);
}

void CFxSReverb::writeRaw(uint16_t count, const uint16_t* registers, const float* raw)
{
    std::array<int16_t, 96> words{};
    std::array<float, 96> values{};
    count = std::min<uint16_t>(count, static_cast<uint16_t>(words.size()));
    for (uint16_t i = 0; i < count; ++i) {
        words[i] = saturate16(raw[i]);
        values[i] = raw[i] / 32768.0f;
    }
    dspWriteMixed(count, words.data(), values.data(), registers);
}

void CFxSReverb::writeSection(const uint16_t* registers, int32_t order, const SectionRecord& section)
{
    if (order != 1) {
        return;
    }
    const float values[3] = {section.b0, section.b1, section.a1};
    dspWriteMixed(3, section.words, values, registers);
}

void CFxSReverb::computeReverbTime()
{
    const int32_t t = step(kReverbTime, ReverbTypeTables::kTimeSteps - 1);
    const int16_t* tg = ReverbTypeTables::kTapGains[table_][t];
    const int16_t* ts = ReverbTypeTables::kStages[table_][t];
    const bool hall = table_ == ReverbTables::kHall;

    std::array<uint16_t, 96> regs{};
    std::array<float, 96> raw{};
    uint16_t n = 0;
    const auto put = [&](int32_t reg, float value) {
        regs[n] = static_cast<uint16_t>(reg);
        raw[n] = value;
        ++n;
    };
    for (int32_t i = 0; i < 13; ++i) {
        put(134 + i, tg[i]);
        put(149 + i, tg[13 + i]);
    }
    put(147, hall ? tg[26] : 0.0f);
    put(162, hall ? tg[27] : 0.0f);

    put(72, ts[0]);
    put(73, 16384.0f);
    put(74, 13107.0f);
    put(75, ts[1]);
    put(76, ts[10]);
    put(77, 16384.0f);
    put(78, 13107.0f);
    put(79, ts[11]);
    put(148, ts[20]);
    put(163, ts[21]);

    // (TS column of a, first register) of the eight two-input stages.
    constexpr int32_t kStagePairs[8][2] = {{2, 88},   {4, 92},   {6, 96},   {8, 100},
                                           {12, 104}, {14, 108}, {16, 112}, {18, 116}};
    for (const auto& stage : kStagePairs) {
        float values[4];
        stageCoefficients(ts[stage[0]], ts[stage[0] + 1], values);
        for (int32_t i = 0; i < 4; ++i) {
            put(stage[1] + i, values[i]);
        }
    }
    writeRaw(n, regs.data(), raw.data());
}

void CFxSReverb::computeAddresses()
{
    const auto rate = static_cast<uint32_t>(dspGetSampleRate());
    const int32_t r = step(kRoomSize, ReverbTypeTables::kRoomSteps - 1);
    const int32_t d = step(kDecay, ReverbTypeTables::kDecaySteps - 1);
    // Early gains.
    const int16_t* dt = ReverbTypeTables::kDecay[table_][d];
    const uint16_t gainRegs[8] = {124, 125, 126, 127, 129, 130, 131, 132};
    float gains[8];
    for (int32_t k = 0; k < 4; ++k) {
        gains[k] = dt[1 + k];
        gains[4 + k] = dt[6 + k];
    }
    writeRaw(8, gainRegs, gains);

    // Every address in one write: the emulation works out its layout of the words once.
    AddressList lines;
    stageAddresses(table_, rate, r, lines);
    earlyAddresses(table_, rate, r, d, step(kInitialDelay, ReverbTables::kInitialDelayCount - 1), lines);
    lateAddresses(table_, rate, r, lines);
    dspWriteIntRegisters(lines.count, lines.values.data(), lines.registers.data());
}

void CFxSReverb::computeDiffusion()
{
    const float x = static_cast<float>(step(kDiffusion, 10)) / 10.0f;
    const uint16_t regs[4] = {120, 122, 121, 123};
    const float values[4] = {1.0f - x, 1.0f - x, x, x};
    const int16_t words[4] = {saturate16(values[0] * 32768.0f), saturate16(values[1] * 32768.0f),
                              saturate16(values[2] * 32768.0f), saturate16(values[3] * 32768.0f)};
    dspWriteMixed(4, words, values, regs);
}

void CFxSReverb::computeHighPass()
{
    SectionRecord section;
    designSection(dspGetSampleRate(), 1, kHighPass, step(kHpf, ReverbTables::kFrequencyCount - 1), 64,
                  section);
    for (const auto& registers : kHighPassSections) {
        writeSection(registers, 1, section);
    }
}

void CFxSReverb::computeLowPass()
{
    SectionRecord section;
    designSection(dspGetSampleRate(), 1, kLowPass, step(kLpf, ReverbTables::kFrequencyCount - 1), 64,
                  section);
    for (const auto& registers : kLowPassSections) {
        writeSection(registers, 1, section);
    }
}

void CFxSReverb::computeHighRatio()
{
    const auto& map = ReverbTables::kHighRatioFrequencies[table_ == ReverbTables::kPlate ? 1 : 0];
    const int32_t frequency = map[static_cast<size_t>(step(kHighRatio, 10))];
    SectionRecord section;
    designSection(dspGetSampleRate(), 1, kLowPass, frequency, 64, section);
    for (const auto& registers : kDampingSections) {
        writeSection(registers, 1, section);
    }
}

void CFxSReverb::computeLowShelf()
{
    const int32_t limit = table_ == ReverbTables::kHall ? 66 : 65;
    const int32_t gain = std::min<int32_t>(valuesA_[kLowRatio] + 54, limit);
    SectionRecord section;
    designSection(dspGetSampleRate(), 1, kLowShelf, step(kLowFreq, ReverbTables::kFrequencyCount - 1), gain,
                  section);
    for (const auto& registers : kLowShelfSections) {
        writeSection(registers, 1, section);
    }
}

void CFxSReverb::computeMix()
{
    const int32_t m = step(kMix, 128);
    const int32_t dry = gainWord(128 - m);
    const int32_t wet = gainWord(m);
    const uint16_t regs[4] = {180, 182, 181, 183};
    const float raw[4] = {static_cast<float>(dry), static_cast<float>(dry), static_cast<float>(wet),
                          static_cast<float>(wet)};
    writeRaw(4, regs, raw);
}
