#include "plugins/reverb/dsp/ReverbRegisterMath.h"

#include "plugins/reverb/dsp/ReverbTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ReverbRegisterMath {

namespace {

constexpr double kPi = 3.141592653589793;

struct RateBracket
{
    uint32_t above; // the bracket holds rates above this one
    uint32_t tenMicroseconds;
    uint32_t tenthMs;
};

// Highest bracket first; the last one takes every rate down to 0.
constexpr RateBracket kBrackets[] = {
    {88200, 62914, 39321}, {64000, 57802, 36126}, {50000, 41943, 26214}, {48000, 32768, 20480},
    {44100, 31457, 19660}, {32000, 28901, 18063}, {25000, 20971, 13107}, {22050, 16384, 10240},
    {11025, 14450, 9031},  {0, 7225, 4515},
};

const RateBracket& bracketOf(uint32_t rate)
{
    for (const RateBracket& bracket : kBrackets) {
        if (rate > bracket.above) {
            return bracket;
        }
    }
    return kBrackets[std::size(kBrackets) - 1];
}

int16_t q15(double value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value * 32768.0), -32768L, 32767L));
}

} // namespace

uint32_t samplesFromTenMicroseconds(uint32_t rate, uint32_t length)
{
    return (length * bracketOf(rate).tenMicroseconds) >> 16;
}

uint32_t samplesFromTenthMs(uint32_t rate, uint32_t length)
{
    return (length * bracketOf(rate).tenthMs) >> 12;
}

void stageCoefficients(int16_t a, int16_t b, float out[4])
{
    if (a == 16384) {
        out[0] = 16384.0f;
        out[1] = 0.0f;
        out[2] = 0.0f;
        out[3] = static_cast<float>(b);
        return;
    }
    const int32_t magnitude = std::abs(static_cast<int32_t>(a));
    out[0] = static_cast<float>(a);
    out[1] = static_cast<float>(16384 - magnitude);
    out[2] = static_cast<float>(16384 + magnitude);
    out[3] = static_cast<float>(b);
}

int32_t gainWord(int32_t index)
{
    const int32_t word = ReverbTables::kMixLaw[static_cast<size_t>(std::clamp(index, 0, 128))] >> 2;
    const double scaled = static_cast<double>(word) * ReverbTables::gainFactor(64);
    return std::min(static_cast<int32_t>(scaled), 32767);
}

bool designSection(int32_t rate, int32_t order, int32_t kind, int32_t frequencyIndex, int32_t gainIndex,
                   SectionRecord& section)
{
    section = SectionRecord{};
    if (order != 1) {
        return false;
    }
    const double frequency = ReverbTables::kFrequencies[static_cast<size_t>(
        std::clamp(frequencyIndex, 0, ReverbTables::kFrequencyCount - 1))];
    const double fs = static_cast<double>(rate);
    // Near and above half the rate the tangent runs away; the device stops at k = 8.
    const double k = frequency < 0.4604166 * fs ? std::tan(kPi * frequency / fs) : 8.0;
    const double g = ReverbTables::gainFactor(gainIndex);
    double b0 = 0.0;
    double b1 = 0.0;
    double a1 = (1.0 - k) / (1.0 + k);
    switch (kind) {
    case kLowPass:
        b0 = g * k / (1.0 + k);
        b1 = b0;
        break;
    case kHighPass:
        b0 = g / (1.0 + k);
        b1 = -g / (1.0 + k);
        break;
    case kLowShelf: {
        const bool boost = gainIndex >= 64;
        const double h = boost ? k * g : k;
        const double e = boost ? k : k * ReverbTables::gainFactor(128 - gainIndex);
        b0 = (1.0 + h) / (1.0 + e);
        b1 = (h - 1.0) / (1.0 + e);
        a1 = (1.0 - e) / (1.0 + e);
        break;
    }
    default:
        return false;
    }
    section.b0 = static_cast<float>(b0);
    section.b1 = static_cast<float>(b1);
    section.a1 = static_cast<float>(a1);
    section.words[0] = q15(b0);
    section.words[1] = q15(b1);
    section.words[2] = q15(a1);
    return true;
}

} // namespace ReverbRegisterMath
