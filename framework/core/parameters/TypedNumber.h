// How a number a person typed into a value field is read, the same in every editor: blanks
// dropped, then a plain decimal number (sign, digits, decimal point, exponent) taking the whole
// text, or all of it but one metric suffix letter where the field reads one. "nan", "inf" and
// hexadecimal numbers are no typed numbers. Locale-free.
#pragma once

#include <optional>
#include <string_view>

enum class TypedSuffix
{
    kNone,  // the whole text is the number
    kMetric // one trailing letter of "numkM" scales it (n 1e-9, u 1e-6, m 1e-3, k 1e3, M 1e6)
};

// The number, or nothing for a text that is none. A number too large for a double keeps its
// sign as an infinity, so that a caller clamping to a range takes the nearer end.
std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix);
