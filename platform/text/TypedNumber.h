// How a number a person typed into a value field is read, the same in every editor and host of the
// suite. The rule: blanks are dropped; the rest is a plain decimal number (sign, digits, decimal
// mark, exponent), optionally followed by one suffix letter that scales it: n 1e-9, u 1e-6,
// m 1e-3, k 1e3, M 1e6 (so "5k" is 5000 and "5m" is 0.005 in every field). The decimal mark is the
// point, or the comma where the person's locale writes one ("2,5" under de_DE); no grouping marks.
// "nan", "inf" and hexadecimal numbers are no typed numbers. Never the process locale: the same
// text reads the same whatever an application set.
#pragma once

#include <optional>
#include <string_view>

namespace lx62::text {

enum class TypedSuffix
{
    kNone,  // the whole text is the number
    kMetric // one trailing suffix letter of the rule scales it
};

// The decimal mark of the numeric locale the environment names for the person (LC_ALL, then
// LC_NUMERIC, then LANG): ',' where that locale writes a decimal comma, else '.'.
char userDecimalMark();

// The number, or nothing for a text that is none. A number too large for a double keeps its
// sign as an infinity, so that a caller clamping to a range takes the nearer end. `decimalMark`
// ',' also takes a comma for the point (one mark in all); '.' takes the point only.
std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix, char decimalMark);
// The same with the person's decimal mark.
std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix);

} // namespace lx62::text
