#include "platform/text/TypedNumber.h"

#include "platform/text/Text.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace lx62::text {

namespace {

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

const char* environmentLocale()
{
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return nullptr;
}

} // namespace

char userDecimalMark()
{
    const char* name = environmentLocale();
    if (name == nullptr) {
        return '.';
    }
    // A locale object of its own: the process locale stays as it is.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    const char mark = radix != nullptr && radix[0] == ',' && radix[1] == '\0' ? ',' : '.';
    freelocale(numeric);
    return mark;
}

std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix, char decimalMark)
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
    // A decimal comma where the locale writes one; with a point beside it, the text is no number.
    if (decimalMark == ',' && number.find(',') != std::string::npos) {
        if (number.find('.') != std::string::npos || number.find(',') != number.rfind(',')) {
            return std::nullopt;
        }
        number[number.find(',')] = '.';
    }
    // The C conversion also reads words ("nan", "inf") and hexadecimal numbers: a person's
    // decimal number is made of these characters only.
    if (number.empty() || number.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return std::nullopt;
    }
    size_t consumed = 0;
    const double value = parseDouble(number, &consumed);
    if (consumed == 0 || consumed != number.size()) {
        return std::nullopt;
    }
    return value * factor;
}

std::optional<double> readTypedNumber(std::string_view text, TypedSuffix suffix)
{
    return readTypedNumber(text, suffix, userDecimalMark());
}

} // namespace lx62::text
