#include "plugins/channelstrip/dsp/ChannelStripLaws.h"

#include <cmath>
#include <cstdint>

namespace ChannelStripLaws {
namespace {

// One decade of the R40 series, in hundredths.
constexpr int32_t kR40Mantissas[40] = {100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190, 200, 212,
                                       224, 236, 250, 265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475,
                                       500, 530, 560, 600, 630, 670, 710, 750, 800, 850, 900, 950};

// Release times in tenths of a millisecond. Made once from the eight given anchors (0: 6.2,
// 24: 9.3, 28: 10.0, 100: 33.9, 164: 100.1, 200: 184.0, 250: 428.8, 300: 999.0): geometric
// interpolation between neighbouring anchors, rounded to 0.1 ms with a least-squares choice (in
// log terms) that keeps every step rising and below 2 % wherever 0.1 ms allows it.
constexpr int16_t kReleaseTenths[kReleaseCount] = {
    62,   63,   64,   65,   66,   67,   69,   70,   71,   72,   73,   75,   76,   77,   79,   80,   81,
    83,   84,   85,   87,   88,   90,   91,   93,   95,   96,   98,   100,  101,  103,  105,  107,  109,
    111,  113,  115,  117,  119,  121,  123,  125,  127,  129,  131,  133,  135,  137,  139,  141,  143,
    145,  147,  149,  151,  154,  157,  160,  163,  166,  169,  172,  175,  178,  181,  184,  187,  190,
    193,  196,  199,  202,  206,  210,  214,  218,  222,  226,  230,  234,  238,  242,  246,  250,  254,
    259,  264,  269,  274,  279,  284,  289,  294,  299,  304,  310,  316,  322,  328,  333,  339,  345,
    351,  357,  363,  369,  375,  382,  388,  395,  401,  408,  415,  422,  430,  437,  444,  452,  460,
    468,  475,  484,  492,  500,  509,  517,  526,  535,  544,  554,  563,  573,  583,  592,  603,  613,
    623,  634,  645,  656,  667,  678,  690,  702,  714,  726,  738,  751,  764,  777,  790,  803,  817,
    831,  845,  860,  874,  889,  904,  920,  936,  951,  968,  984,  1001, 1018, 1035, 1053, 1071, 1089,
    1108, 1127, 1146, 1166, 1185, 1206, 1226, 1247, 1268, 1290, 1312, 1334, 1357, 1380, 1404, 1428, 1452,
    1477, 1502, 1528, 1554, 1580, 1607, 1635, 1662, 1691, 1720, 1749, 1779, 1809, 1840, 1871, 1903, 1936,
    1969, 2002, 2037, 2071, 2107, 2143, 2179, 2216, 2254, 2293, 2332, 2372, 2412, 2453, 2495, 2538, 2581,
    2625, 2670, 2715, 2762, 2809, 2857, 2906, 2955, 3006, 3057, 3109, 3162, 3216, 3271, 3327, 3384, 3441,
    3500, 3560, 3620, 3682, 3745, 3809, 3874, 3940, 4007, 4076, 4145, 4216, 4288, 4361, 4436, 4511, 4588,
    4666, 4746, 4827, 4909, 4993, 5078, 5165, 5253, 5343, 5434, 5526, 5621, 5717, 5814, 5913, 6014, 6117,
    6221, 6327, 6435, 6545, 6657, 6770, 6886, 7003, 7123, 7244, 7368, 7493, 7621, 7751, 7883, 8018, 8155,
    8294, 8435, 8579, 8726, 8874, 9026, 9180, 9336, 9496, 9658, 9822, 9990,
};

constexpr double kRatioTail[8] = {80.0, 90.0, 100.0, 150.0, 200.0, 300.0, 500.0, 3000.0};

double roundTo(double value, double scale)
{
    return std::round(value * scale) / scale;
}

} // namespace

double frequencyFromIndex(int32_t index)
{
    if (index < 0 || index >= kFrequencyCount) {
        return 0.0;
    }
    // Index 0 is 1.60 in the decade of 10 Hz.
    const int32_t position = index + 8;
    const double mantissa = kR40Mantissas[position % 40];
    switch (position / 40) {
    case 0:
        return mantissa / 10.0;
    case 1:
        return mantissa;
    case 2:
        return mantissa * 10.0;
    default:
        return mantissa * 100.0;
    }
}

double gainFromStep(int32_t step)
{
    return 0.1 * step - 18.0;
}

double qFromIndex(int32_t index)
{
    if (index < 0 || index >= kQCount) {
        return 0.0;
    }
    return roundTo(0.5 * std::pow(2.0, index / 12.0), 100.0);
}

double attackFromIndex(int32_t index)
{
    if (index < 0 || index >= kAttackCount) {
        return 0.0;
    }
    if (index < 28) {
        return (10 + index) / 1000.0;
    }
    const double ms = 0.2 * std::pow(20.0, (index - 83) / 100.0);
    return ms < 10.0 ? roundTo(ms, 1000.0) : roundTo(ms, 100.0);
}

double releaseFromIndex(int32_t index)
{
    if (index < 0 || index >= kReleaseCount) {
        return 0.0;
    }
    return kReleaseTenths[index] / 10.0;
}

double ratioFromIndex(int32_t index)
{
    if (index < 0 || index >= kRatioCount) {
        return 0.0;
    }
    if (index <= 60) {
        return (100 + 5 * index) / 100.0;
    }
    if (index <= 70) {
        return (40 + (index - 60)) / 10.0;
    }
    if (index <= 80) {
        return (50 + 2 * (index - 70)) / 10.0;
    }
    if (index <= 86) {
        return (14 + (index - 80)) / 2.0;
    }
    if (index <= 96) {
        return 10.0 + (index - 86);
    }
    if (index <= 106) {
        return 20.0 + 2.0 * (index - 96);
    }
    if (index <= 112) {
        return 40.0 + 5.0 * (index - 106);
    }
    return kRatioTail[index - 113];
}

double thresholdFromDrive(int32_t step)
{
    return -0.2 * step;
}

double thresholdOffsetFromStep(int32_t step)
{
    return 0.2 * step - 20.0;
}

double makeupFromStep(int32_t step)
{
    return 0.005 * step;
}

} // namespace ChannelStripLaws
