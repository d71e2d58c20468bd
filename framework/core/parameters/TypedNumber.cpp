#include "framework/core/parameters/TypedNumber.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <string>

namespace {

// Larger than any number a parameter shows; a typed number beyond it takes the range's end.
constexpr double kFarBeyondEveryText = 1e9;

// The factor of a suffix letter; the small ones are the floats nearest their decimals.
std::optional<double> metricFactor(char letter)
{
    switch (letter) {
    case 'M':
        return 1000000.0;
    case 'k':
        return 1000.0;
    case 'm':
        return static_cast<double>(0.001f);
    case 'u':
        return static_cast<double>(0.000001f);
    case 'n':
        return static_cast<double>(0.000000001f);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix)
{
    std::string number;
    for (const char c : text) {
        if (c != ' ') {
            number.push_back(c);
        }
    }
    double factor = 1.0;
    if (suffix == TypedSuffix::kMetric && !number.empty()) {
        if (const std::optional<double> f = metricFactor(number.back())) {
            factor = *f;
            number.pop_back();
        }
    }
    // The C conversion also reads words ("nan", "inf") and hexadecimal numbers: a person's
    // decimal number is made of these characters only.
    if (number.empty() || number.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return std::nullopt;
    }
    size_t consumed = 0;
    const double value = lx62::text::parseDouble(number, &consumed);
    if (consumed == 0 || consumed != number.size()) {
        return std::nullopt;
    }
    return value * factor;
}

std::string typedTextForReader(std::string_view text)
{
    const std::optional<double> number = readTypedNumber(text, TypedSuffix::kMetric);
    if (!number) {
        return std::string(text);
    }
    // Fixed notation with enough places for the smallest suffix, then without trailing zeros.
    std::string plain =
        lx62::text::format("%.9f", std::clamp(*number, -kFarBeyondEveryText, kFarBeyondEveryText));
    plain.erase(plain.find_last_not_of('0') + 1);
    if (plain.back() == '.') {
        plain.pop_back();
    }
    return plain == "-0" ? "0" : plain;
}
