#include "plugins/guitaramp/dsp/AmpGains.h"

#include <algorithm>

namespace AmpDsp {
namespace {

// float32 of 10^(d/20) for d = -24 .. +24 dB (index 40 .. 88).
constexpr float kDecibels[49] = {
    0.0630957335f, 0.0707945749f, 0.0794328228f, 0.0891250968f, 0.100000001f, 0.112201847f, 0.125892535f,
    0.141253754f,  0.158489317f,  0.177827939f,  0.199526235f,  0.22387211f,  0.251188636f, 0.281838298f,
    0.316227764f,  0.354813397f,  0.398107171f,  0.446683586f,  0.501187205f, 0.562341332f, 0.630957365f,
    0.707945764f,  0.794328213f,  0.891250908f,  1.0f,          1.12201846f,  1.25892544f,  1.41253757f,
    1.58489323f,   1.77827942f,   1.99526227f,   2.23872113f,   2.51188636f,  2.81838298f,  3.1622777f,
    3.54813385f,   3.98107171f,   4.46683598f,   5.01187229f,   5.62341309f,  6.30957365f,  7.07945776f,
    7.94328213f,   8.91250896f,   10.0f,         11.2201843f,   12.5892544f,  14.1253757f,  15.8489323f};

// float32 of 10^(k/40) for k = 0 .. 39.
constexpr float kFortieths[40] = {
    1.0f,        1.05925369f, 1.12201846f, 1.18850219f, 1.25892544f, 1.33352149f, 1.41253757f, 1.49623561f,
    1.58489323f, 1.67880404f, 1.77827942f, 1.88364911f, 1.99526227f, 2.11348915f, 2.23872113f, 2.37137365f,
    2.51188636f, 2.66072512f, 2.81838298f, 2.98538256f, 3.1622777f,  3.34965444f, 3.54813385f, 3.75837398f,
    3.98107171f, 4.2169652f,  4.46683598f, 4.73151255f, 5.01187229f, 5.30884457f, 5.62341309f, 5.95662165f,
    6.30957365f, 6.68343925f, 7.07945776f, 7.4989419f,  7.94328213f, 8.41395187f, 8.91250896f, 9.44060898f};

} // namespace

int32_t gainFromTable(int32_t index, int32_t shift)
{
    const float x = static_cast<float>(32768 >> std::clamp(shift, 0, 15));
    float factor;
    if (index >= 89) {
        factor = 15.848932f;
    } else if (index <= 39) {
        factor = 0.06309573f;
    } else {
        factor = kDecibels[index - 40];
    }
    const float product = x * factor;
    return std::min(static_cast<int32_t>(product), 32767);
}

double tenPowFortieth(int16_t n)
{
    if (n >= 0) {
        double p = 1.0;
        for (int32_t i = 0; i < n / 40; ++i) {
            p *= 10.0;
        }
        return p * kFortieths[n % 40];
    }
    // The count of 40s that lifts n into 0..39.
    const int32_t tens = (65535 - static_cast<uint16_t>(n)) / 40 + 1;
    double p = 1.0;
    for (int32_t i = 0; i < tens; ++i) {
        p *= 0.1;
    }
    return p * kFortieths[n + 40 * tens];
}

double potTaper(double x, int32_t type)
{
    double y;
    switch (type) {
    case 0:
        y = ((0.717 * x + 0.275) * x + 0.008) * x;
        break;
    case 2:
        y = ((1.101 * x - 3.02) * x + 2.919) * x;
        break;
    case 3:
        y = ((0.769 * x - 0.103) * x + 0.334) * x;
        break;
    case 4:
        y = ((((1.765572767446429 * x - 1.437157575563901) * x + 0.6490665867472103) * x -
              0.001302530130882662) *
                 x +
             0.02382075150193416) *
            x;
        break;
    default:
        y = x;
        break;
    }
    return std::clamp(y, 0.0, 1.0);
}

double reverseAudioTaper(double x)
{
    const double y = 1.0 + 0.004436118555832816 * x - 1.269047025568309 * x * x +
                     0.08979674579885533 * x * x * x + 0.1748141612136216 * x * x * x * x;
    return std::clamp(y, 0.0, 1.0);
}

} // namespace AmpDsp
