#include "framework/gui/text/ZTextAnalyzer.h"

#include "platform/text/Text.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kSuffixes = "numkM";

} // namespace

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
    const std::string_view s(text);
    if (s.empty()) {
        return false;
    }
    size_t consumed = 0;
    lx62::text::parseDouble(s, &consumed);
    if (consumed == 0) {
        return false;
    }
    if (consumed == s.size()) {
        return true;
    }
    return consumed + 1 == s.size() && kSuffixes.find(s.back()) != std::string_view::npos;
}

float ZTextAnalyzerReal::textToValue(const char* text)
{
    const std::string_view s(text ? text : "");
    const double number = lx62::text::parseDouble(s);
    double factor = 0.0;
    switch (s.empty() ? '\0' : s.back()) {
    case 'M':
        factor = 1000000.0;
        break;
    case 'k':
        factor = 1000.0;
        break;
    case 'm':
        factor = static_cast<double>(0.001f);
        break;
    case 'u':
        factor = static_cast<double>(0.000001f);
        break;
    case 'n':
        factor = static_cast<double>(0.000000001f);
        break;
    default:
        return static_cast<float>(number);
    }
    return static_cast<float>(number * factor);
}
