#include "plugins/guitaramp/dsp/AmpDisplayConverters.h"

#include "framework/core/dsp/ValueCurves.h"
#include "framework/core/parameters/Truncate.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace AmpDsp {
namespace {

constexpr uint16_t kThresholds36[36] = {5917, 6122, 6327, 6430, 6532, 6634, 6737, 6839, 6942,
                                        7044, 7146, 7249, 7300, 7351, 7402, 7454, 7505, 7556,
                                        7591, 7626, 7658, 7694, 7728, 7761, 7797, 7831, 7863,
                                        7899, 7933, 7966, 8002, 8036, 8068, 8104, 8138, 8190};
constexpr const char* kTexts36[37] = {
    "-24.0",  "-22.0",  "-20.0",  "-18.0",  "-17.0",  "-16.0",  "-15.0",  "-14.0", "-13.0",  "-12.0",
    "-11.0",  "-10.0",  "-9.0",   "-8.5",   "-8.0",   "-7.5",   "-7.0",   "-6.5",  "-6.0",   "-5.666",
    "-5.333", "-5.0",   "-4.666", "-4.333", "-4.0",   "-3.666", "-3.333", "-3.0",  "-2.666", "-2.333",
    "-2.0",   "-1.666", "-1.333", "-1.0",   "-0.666", "-0.333", "0"};

constexpr uint16_t kThresholds34[34] = {
    1733, 2037, 2578, 2804, 3108, 3528, 3773, 4079, 4492, 4789, 5097, 5303, 5507, 5714, 5918, 6122, 6327,
    6430, 6532, 6634, 6737, 6839, 6942, 7044, 7146, 7249, 7351, 7454, 7556, 7658, 7761, 7863, 8170, 8191};
constexpr const char* kTexts34[35] = {"-oo", "-63", "-60", "-56", "-53", "-50", "-46", "-43", "-40",
                                      "-36", "-33", "-30", "-28", "-26", "-24", "-22", "-20", "-18",
                                      "-17", "-16", "-15", "-14", "-13", "-12", "-11", "-10", "-9",
                                      "-8",  "-7",  "-6",  "-5",  "-4",  "-3",  "0",   "OVER"};

template <size_t N> int32_t firstAbove(const uint16_t (&thresholds)[N], uint16_t value)
{
    const auto it = std::upper_bound(std::begin(thresholds), std::end(thresholds), value);
    return static_cast<int32_t>(it - std::begin(thresholds));
}

// The framework's text buffers hold 255 characters and a terminator.
void write(const std::string& s, char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t n = std::min<size_t>(s.size(), 255);
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
}

uint16_t meterValue(float value)
{
    return static_cast<uint16_t>(truncateToInt32(value));
}

float step36FromNormalized(float x, float, float)
{
    return static_cast<float>(meterStep36ToValue(truncateToInt32(x)));
}

float step34FromNormalized(float x, float, float)
{
    return static_cast<float>(meterStep34ToValue(truncateToInt32(x)));
}

float normalized36(float x, float, float)
{
    return static_cast<float>(meterValueToNormalized36(x));
}

float normalized34(float x, float, float)
{
    return static_cast<float>(meterValueToNormalized34(x));
}

} // namespace

int32_t meterValueToStep36(uint16_t value)
{
    return firstAbove(kThresholds36, value);
}

int32_t meterValueToStep34(uint16_t value)
{
    return firstAbove(kThresholds34, value);
}

void meterStepText36(float value, char* text)
{
    write(kTexts36[meterValueToStep36(meterValue(value))], text);
}

void meterStepText34(float value, char* text)
{
    write(kTexts34[meterValueToStep34(meterValue(value))], text);
}

void formatKnobTenths(float value, char* text)
{
    write(lx62::text::format("%2.1f", static_cast<double>(value) * 0.1), text);
}

void formatKnobTenthsOrOff(float value, char* text)
{
    if (value == 0.0f) {
        write("Off", text);
    } else {
        formatKnobTenths(value, text);
    }
}

void formatOutputLevel(float value, char* text)
{
    const int32_t v = std::clamp(truncateToInt32(value), 0, 127);
    if (v == 0) {
        write("-INFdB", text);
    } else if (v == 127) {
        write("  0.0dB", text);
    } else {
        write(lx62::text::format("-%4.1fdB", std::fabs(40.0 * std::log10(v / 127.0))), text);
    }
}

int32_t meterStep36ToValue(int32_t step)
{
    return step > 35 ? 8191 : kThresholds36[std::max(step, 0)] - 1;
}

int32_t meterStep34ToValue(int32_t step)
{
    return step > 33 ? 8191 : kThresholds34[std::max(step, 0)] - 1;
}

double meterValueToNormalized36(double x)
{
    return meterValueToStep36(static_cast<uint16_t>(truncateToInt32(x) & 0x1FFF)) / 36.0;
}

double meterValueToNormalized34(double x)
{
    const auto v = static_cast<uint32_t>(truncateToInt32(x));
    if (v > 8191) {
        return 1.0;
    }
    return meterValueToStep34(static_cast<uint16_t>(v)) / 34.0;
}

const ZValueConverter kKnobConverter = {formatKnobTenths, ValueCurves::roundedFromNormalized,
                                        ValueCurves::linearToNormalized};
const ZValueConverter kKnobOrOffConverter = {formatKnobTenthsOrOff, ValueCurves::roundedFromNormalized,
                                             ValueCurves::linearToNormalized};
const ZValueConverter kOutputConverter = {formatOutputLevel, ValueCurves::roundedFromNormalized,
                                          ValueCurves::linearToNormalized};
const ZValueConverter kMeterConverter36 = {meterStepText36, step36FromNormalized, normalized36};
const ZValueConverter kMeterConverter34 = {meterStepText34, step34FromNormalized, normalized34};

} // namespace AmpDsp
