#include "framework/core/parameters/TypedNumber.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <string>

namespace {

// Larger than any number a parameter shows; a typed number beyond it takes the range's end.
constexpr double kFarBeyondEveryText = 1e9;

} // namespace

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
