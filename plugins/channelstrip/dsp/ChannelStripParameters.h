// The channel strip's parameter indices and the range of integer steps each one takes.
#pragma once

#include <cstdint>

enum ChannelStripParameter : int32_t
{
    kCsDrive = 0,
    kCsAttack = 1,
    kCsRelease = 2,
    kCsRatio = 3,
    kCsKnee = 4,
    kCsThresholdOffset = 5,
    kCsMakeupAmount = 6,
    kCsSideChainFrequency = 7,
    kCsSideChainGain = 8,
    kCsSideChainQ = 9,
    kCsHighFrequency = 10,
    kCsHighGain = 11,
    kCsMidFrequency = 12,
    kCsMidGain = 13,
    kCsMidQ = 14,
    kCsLowFrequency = 15,
    kCsLowGain = 16,
    kCsTotalGain = 17,
    kCsEqualizerBypass = 18,
    kCsCompressorBypass = 19,
    kCsMorph = 20,
    kCsBypass = 21,
    kCsParameterCount = 22,
};

struct ChannelStripStepRange
{
    int32_t minimum;
    int32_t maximum;
};

// Plain steps per parameter index, the same ranges as the device's parameters.
inline constexpr ChannelStripStepRange kChannelStripStepRanges[kCsParameterCount] = {
    {0, 200}, {57, 283}, {24, 300}, {0, 120}, {0, 2},   {0, 200}, {0, 200}, {4, 124},
    {0, 360}, {0, 60},   {60, 124}, {0, 360}, {4, 124}, {0, 360}, {0, 60},  {4, 72},
    {0, 360}, {0, 360},  {0, 1},    {0, 1},   {0, 120}, {0, 1},
};
