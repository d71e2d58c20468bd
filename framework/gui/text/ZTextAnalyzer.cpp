#include "framework/gui/text/ZTextAnalyzer.h"

#include "framework/core/parameters/TypedNumber.h"

#include <limits>

bool ZTextAnalyzerReal::isValid(char* text)
{
    if (!text) {
        return false;
    }
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != ' ') {
            *out++ = *in;
        }
    }
    *out = '\0';
    return readTypedNumber(text, TypedSuffix::kMetric).has_value();
}

float ZTextAnalyzerReal::textToValue(const char* text)
{
    // A text that is no number gives NaN, which changes no value.
    return static_cast<float>(readTypedNumber(text ? text : "", TypedSuffix::kMetric)
                                  .value_or(std::numeric_limits<double>::quiet_NaN()));
}
