#include "plugins/reverb/plugin/ReverbPlugin.h"

#include "plugins/reverb/dsp/ReverbValues.h"

namespace reverb {

namespace {

using namespace ReverbValues;

const char* const kSwitchItems[] = {"Off", "On", nullptr};
// "%d" stepped.
const ZValueConverter* const kInteger = &kStandardConverters[6];

const float kLargeHall[kParameterCount] = {23, 2, 27, 29, 10, 4, 50, 8, 12, 32, 127, 0};
const float kMediumHall[kParameterCount] = {17, 15, 51, 25, 10, 0, 47, 8, 12, 32, 127, 0};
const float kWarmRoom[kParameterCount] = {6, 2, 15, 15, 8, 6, 47, 7, 11, 32, 127, 0};
const float kWoodyRoom[kParameterCount] = {7, 0, 47, 23, 8, 0, 52, 8, 9, 32, 127, 0};
const float kPlate1[kParameterCount] = {21, 2, 5, 18, 8, 12, 52, 9, 10, 32, 127, 0};
const float kPlate2[kParameterCount] = {25, 0, 0, 15, 10, 15, 47, 4, 7, 32, 127, 0};

} // namespace

const ZParameterDef kParameterDefs[kParameterCount] = {
    {kParameterContinuous, 0.0f, 69.0f, 1.0f / 69.0f, "Reverb Time", " ", &kReverbTimeConverter, nullptr, 0},
    {kParameterContinuous, 0.0f, 127.0f, 1.0f / 127.0f, "Initial Delay", " ", &kInitialDelayConverter,
     nullptr, 0},
    {kParameterContinuous, 0.0f, 63.0f, 1.0f / 63.0f, "Decay", " ", kInteger, nullptr, 0},
    {kParameterContinuous, 0.0f, 31.0f, 1.0f / 31.0f, "Room Size", " ", kInteger, nullptr, 0},
    {kParameterContinuous, 0.0f, 10.0f, 1.0f / 10.0f, "Diffusion", " ", kInteger, nullptr, 0},
    {kParameterContinuous, 0.0f, 52.0f, 1.0f / 52.0f, "HPF", " ", &kHpfConverter, nullptr, 0},
    {kParameterContinuous, 34.0f, 60.0f, 1.0f / (60.0f - 34.0f), "LPF", " ", &kLpfConverter, nullptr, 0},
    {kParameterContinuous, 1.0f, 10.0f, 1.0f / (10.0f - 1.0f), "High Ratio", " ", &kRatioConverter, nullptr,
     0},
    {kParameterContinuous, 1.0f, 14.0f, 1.0f / (14.0f - 1.0f), "Low Ratio", " ", &kRatioConverter, nullptr,
     0},
    {kParameterContinuous, 1.0f, 59.0f, 1.0f / (59.0f - 1.0f), "Low Freq", " ", &kLowFreqConverter, nullptr,
     0},
    {kParameterContinuous, 1.0f, 127.0f, 1.0f / (127.0f - 1.0f), "Mix", " ", &kMixConverter, nullptr, 0},
    {kParameterSwitch, 0.0f, 1.0f, 1.0f, "Bypass", "", kInteger, kSwitchItems, kParameterIsBypass},
};

const ZProgramInfo kPrograms[kProgramCount] = {
    {"Large Hall", kLargeHall}, {"Medium Hall", kMediumHall}, {"Warm Room", kWarmRoom},
    {"Woody Room", kWoodyRoom}, {"Plate1", kPlate1},          {"Plate2", kPlate2},
};

// FxRevType is not mapped: the storage writes it itself.
const ZDeviceIdMapEntry kDeviceIdMap[] = {
    {kReverbTime, 66}, {kDiffusion, 67}, {kInitialDelay, 68},       {kHpf, 69},   {kLpf, 70},
    {kRoomSize, 71},   {kHighRatio, 72}, {kLowRatio, 73},           {kDecay, 74}, {kMix, 75},
    {kLowFreq, 76},    {kBypass, 64},    {kDeviceIdMapEnd, 0xFFFF},
};

const char* deviceTextSuffix(int32_t index)
{
    switch (index) {
    case kReverbTime:
        return "s";
    case kInitialDelay:
        return "ms";
    case kHpf:
    case kLpf:
    case kLowFreq:
        return "Hz";
    case kMix:
        return "%";
    default:
        return "";
    }
}

} // namespace reverb
