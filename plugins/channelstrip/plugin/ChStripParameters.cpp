#include "plugins/channelstrip/plugin/ChStripParameters.h"

#include "plugins/channelstrip/dsp/ChannelStripLaws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lx62::chstrip {

using namespace ChannelStripLaws;

namespace {

constexpr size_t kText = 256;

float roundedFromNormalized(float n, float minimum, float maximum)
{
    return static_cast<float>(std::round(minimum + n * (maximum - minimum))); // half away from zero
}
float linearFromNormalized(float n, float minimum, float maximum)
{
    return minimum + n * (maximum - minimum);
}
float toNormalized(float v, float minimum, float maximum)
{
    return maximum > minimum ? (v - minimum) / (maximum - minimum) : 0.0f;
}
int step(float plain)
{
    return static_cast<int>(plain);
}

void driveText(float v, char* t)
{
    std::snprintf(t, kText, "%5.2f", 0.05 * step(v));
}
void attackText(float v, char* t)
{
    const double ms = attackFromIndex(step(v));
    std::snprintf(t, kText, ms < 10.0 ? "%5.3f" : "%5.2f", ms);
}
void releaseText(float v, char* t)
{
    std::snprintf(t, kText, "%5.1f", releaseFromIndex(step(v)));
}
void ratioText(float v, char* t)
{
    const double r = ratioFromIndex(step(v));
    if (r < 10.0)
        std::snprintf(t, kText, "%4.2f", r);
    else if (r < 100.0)
        std::snprintf(t, kText, "%4.1f", r);
    else if (r < 1000.0)
        std::snprintf(t, kText, "%4.0f", r);
    else
        std::snprintf(t, kText, " INF");
}
void thresholdText(float v, char* t)
{
    std::snprintf(t, kText, "%6.3f", (thresholdOffsetFromStep(step(v)) + 20.0) / 40.0);
}
void makeupText(float v, char* t)
{
    std::snprintf(t, kText, "%6.3f", makeupFromStep(step(v)));
}
void frequencyText(float v, char* t)
{
    const double f = frequencyFromIndex(step(v));
    if (f < 1000.0)
        std::snprintf(t, kText, "%5.1f", f);
    else if (f < 10000.0)
        std::snprintf(t, kText, "%5.2fk", f / 1000.0);
    else
        std::snprintf(t, kText, "%5.1fk", f / 1000.0);
}
void gainText(float v, char* t)
{
    std::snprintf(t, kText, "%5.1f", gainFromStep(step(v)));
}
void qText(float v, char* t)
{
    std::snprintf(t, kText, "%5.2f", qFromIndex(step(v)));
}
void stepText(float v, char* t)
{
    std::snprintf(t, kText, "%d", step(v));
}
void listText(float v, char* t)
{
    std::snprintf(t, kText, "%10.3f", v);
}

const ZValueConverter kDrive{driveText, roundedFromNormalized, toNormalized};
const ZValueConverter kAttack{attackText, roundedFromNormalized, toNormalized};
const ZValueConverter kRelease{releaseText, roundedFromNormalized, toNormalized};
const ZValueConverter kRatio{ratioText, roundedFromNormalized, toNormalized};
const ZValueConverter kThreshold{thresholdText, roundedFromNormalized, toNormalized};
const ZValueConverter kMakeup{makeupText, roundedFromNormalized, toNormalized};
const ZValueConverter kFrequency{frequencyText, roundedFromNormalized, toNormalized};
const ZValueConverter kGain{gainText, roundedFromNormalized, toNormalized};
const ZValueConverter kQ{qText, roundedFromNormalized, toNormalized};
const ZValueConverter kStep{stepText, roundedFromNormalized, toNormalized};
const ZValueConverter kList{listText, linearFromNormalized, toNormalized};

const char* const kKneeItems[] = {"Soft", "Middle", "Hard", nullptr};
const char* const kSwitchItems[] = {"Off", "On", nullptr};

constexpr uint16_t kGainReductionThresholds[kGainReductionStepCount] = {
    5917, 6122, 6327, 6430, 6532, 6634, 6737, 6839, 6942, 7044, 7146, 7249,
    7300, 7351, 7402, 7454, 7505, 7556, 7591, 7626, 7658, 7694, 7728, 7761,
    7797, 7831, 7863, 7899, 7933, 7966, 8002, 8036, 8068, 8104, 8138, 8190};
const char* const kGainReductionTexts[37] = {
    "-24.0",  "-22.0",  "-20.0",  "-18.0",  "-17.0",  "-16.0",  "-15.0",  "-14.0", "-13.0",  "-12.0",
    "-11.0",  "-10.0",  "-9.0",   "-8.5",   "-8.0",   "-7.5",   "-7.0",   "-6.5",  "-6.0",   "-5.666",
    "-5.333", "-5.0",   "-4.666", "-4.333", "-4.0",   "-3.666", "-3.333", "-3.0",  "-2.666", "-2.333",
    "-2.0",   "-1.666", "-1.333", "-1.0",   "-0.666", "-0.333", "0"};
constexpr uint16_t kLevelThresholds[kLevelStepCount] = {
    1733, 2037, 2578, 2804, 3108, 3528, 3773, 4079, 4492, 4789, 5097, 5303, 5507, 5714, 5918, 6122, 6327,
    6430, 6532, 6634, 6737, 6839, 6942, 7044, 7146, 7249, 7351, 7454, 7556, 7658, 7761, 7863, 8170, 8191};
const char* const kLevelTexts[35] = {"-oo", "-63", "-60", "-56", "-53", "-50", "-46", "-43", "-40",
                                     "-36", "-33", "-30", "-28", "-26", "-24", "-22", "-20", "-18",
                                     "-17", "-16", "-15", "-14", "-13", "-12", "-11", "-10", "-9",
                                     "-8",  "-7",  "-6",  "-5",  "-4",  "-3",  "0",   "OVER"};

void gainReductionText(float v, char* t)
{
    std::snprintf(t, kText, "%s", kGainReductionTexts[gainReductionStep(v)]);
}
void levelText(float v, char* t)
{
    std::snprintf(t, kText, "%s", kLevelTexts[levelStep(v)]);
}
// The meter rows read the device's 13-bit readings on the device's scales and give the strip's
// positions (gainReductionSteps, levelSteps); back, a position gives a reading of its step.
float gainReductionToNormalized(float v, float, float)
{
    const auto reading = static_cast<float>(static_cast<uint32_t>(v) & 0x1FFF);
    return static_cast<float>(kGainReductionStepCount - gainReductionStep(reading)) /
           static_cast<float>(kGainReductionStepCount);
}
float gainReductionFromNormalized(float n, float, float)
{
    const int step = kGainReductionStepCount - gainReductionSteps(n);
    return step >= kGainReductionStepCount ? 8190.0f : static_cast<float>(kGainReductionThresholds[step] - 1);
}
float levelToNormalized(float v, float, float)
{
    return v > 8191.0f ? 1.0f : static_cast<float>(levelStep(v)) / static_cast<float>(kLevelStepCount);
}
float levelFromNormalized(float n, float, float)
{
    const int step = levelSteps(n);
    return step >= kLevelStepCount ? 8191.0f : static_cast<float>(kLevelThresholds[step] - 1);
}

const ZValueConverter kGainReductionMeter{gainReductionText, gainReductionFromNormalized,
                                          gainReductionToNormalized};
const ZValueConverter kLevelMeter{levelText, levelFromNormalized, levelToNormalized};

ZParameterDef continuous(int index, const char* name, const char* unit, const ZValueConverter* converter)
{
    const ChannelStripStepRange r = kChannelStripStepRanges[index];
    ZParameterDef def{kParameterContinuous,
                      float(r.minimum),
                      float(r.maximum),
                      1.0f / float(r.maximum - r.minimum),
                      {},
                      {},
                      converter,
                      nullptr,
                      0};
    std::snprintf(def.name, sizeof def.name, "%s", name);
    std::snprintf(def.units, sizeof def.units, "%s", unit);
    return def;
}
ZParameterDef list(const char* name, const char* const* items, int maximum, int kind, int flags)
{
    ZParameterDef def{
        int16_t(kind), 0.0f,  float(maximum), kind == kParameterSwitch ? 0.0f : 1.0f / float(maximum), {}, {},
        &kList,        items, flags};
    std::snprintf(def.name, sizeof def.name, "%s", name);
    return def;
}

} // namespace

int gainReductionStep(float value)
{
    int i = 0;
    while (i < kGainReductionStepCount && !(kGainReductionThresholds[i] > value))
        ++i;
    return i;
}

int levelStep(float value)
{
    int i = 0;
    while (i < kLevelStepCount && !(kLevelThresholds[i] > value))
        ++i;
    return i;
}

namespace {

int positionSteps(float value, int count)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<int>(std::lround(std::min(value, 1.0f) * static_cast<float>(count)));
}

} // namespace

int gainReductionSteps(float value)
{
    return positionSteps(value, kGainReductionStepCount);
}

int levelSteps(float value)
{
    return positionSteps(value, kLevelStepCount);
}

const ZParameterDef kChStripParameterDefs[kCsParameterCount] = {
    continuous(0, "Drive", "", &kDrive),
    continuous(1, "Attack", "ms", &kAttack),
    continuous(2, "Release", "ms", &kRelease),
    continuous(3, "Ratio", "", &kRatio),
    list("Knee", kKneeItems, 2, kParameterList, 0),
    continuous(5, "", "", &kThreshold),
    continuous(6, "", "", &kMakeup),
    continuous(7, "Side Chain F", "Hz", &kFrequency),
    continuous(8, "Side Chain G", "dB", &kGain),
    continuous(9, "Side Chain Q", "", &kQ),
    continuous(10, "High F", "Hz", &kFrequency),
    continuous(11, "High G", "dB", &kGain),
    continuous(12, "Mid F", "Hz", &kFrequency),
    continuous(13, "Mid G", "dB", &kGain),
    continuous(14, "Mid Q", "", &kQ),
    continuous(15, "Low F", "Hz", &kFrequency),
    continuous(16, "Low G", "dB", &kGain),
    continuous(17, "Total Gain", "dB", &kGain),
    list("Equalizer Bypass", kSwitchItems, 1, kParameterSwitch, 0),
    list("Compressor Bypass", kSwitchItems, 1, kParameterSwitch, 0),
    continuous(20, "Morph", "", &kStep),
    list("Bypass", kSwitchItems, 1, kParameterSwitch, kParameterIsBypass),
};

const float kChStripInitValues[kCsParameterCount] = {100, 221, 164, 120, 1,  100, 100, 60, 180, 20, 112,
                                                     180, 84,  180, 20,  32, 180, 180, 0,  0,   0,  0};

const ZProgramInfo kChStripPrograms[1] = {{"Init1", kChStripInitValues}};

const ZDeviceIdMapEntry kChStripDeviceIdMap[] = {
    {19, 43},
    {0, 44},
    {1, 45},
    {2, 46},
    {3, 47},
    {4, 48},
    {5, 49},
    {6, 50},
    {7, 51},
    {8, 52},
    {9, 53},
    {20, 54},
    {18, 55},
    {10, 56},
    {11, 57},
    {12, 58},
    {13, 59},
    {14, 60},
    {15, 61},
    {16, 62},
    {17, 63},
    {21, kCombinedBypass},
    {kDeviceIdMapEnd, 0xFFFF},
};

const ZParameterInfo kChStripStereoMeters[3] = {
    {kParameterContinuous, 0, 8191, 0, "Compressor GR", "dB", &kGainReductionMeter, nullptr, 0, 0},
    {kParameterContinuous, 0, 8191, 0, "Equalizer VU L", "dB", &kLevelMeter, nullptr, 0, 0},
    {kParameterContinuous, 0, 8191, 0, "Equalizer VU R", "dB", &kLevelMeter, nullptr, 0, 0},
};
const ZParameterInfo kChStripMonoMeters[2] = {
    {kParameterContinuous, 0, 8191, 0, "Compressor GR", "dB", &kGainReductionMeter, nullptr, 0, 0},
    {kParameterContinuous, 0, 8191, 0, "Equalizer VU", "dB", &kLevelMeter, nullptr, 0, 0},
};

} // namespace lx62::chstrip
