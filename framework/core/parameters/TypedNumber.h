// How a number a person typed into a value field is read, the same in every editor. The rule:
// blanks are dropped; the rest is a plain decimal number (sign, digits, decimal point, exponent),
// optionally followed by one suffix letter that scales it: n 1e-9, u 1e-6, m 1e-3, k 1e3, M 1e6
// (so "5k" is 5000 and "5m" is 0.005 in every field). The number is in the unit the field shows,
// and the value lands on the parameter's nearest step. "nan", "inf" and hexadecimal numbers are
// no typed numbers; a field may also take words of its own ("OFF", "-INF", a list's names).
// Locale-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TypedSuffix
{
    kNone,  // the whole text is the number
    kMetric // one trailing suffix letter of the rule scales it
};

// The number, or nothing for a text that is none. A number too large for a double keeps its
// sign as an infinity, so that a caller clamping to a range takes the nearer end.
std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix);

// What a reader of display texts (the parameter storage, the device) is given for a typed text:
// a typed number (suffix applied) as a plain decimal number without suffix or exponent, limited
// far beyond every shown number; any other text as it was typed.
std::string typedTextForReader(std::string_view text);
