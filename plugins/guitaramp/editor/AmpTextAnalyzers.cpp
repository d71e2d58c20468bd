#include "plugins/guitaramp/editor/AmpTextAnalyzers.h"

#include "platform/text/Text.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Without blanks and upper-cased.
std::string folded(const char* text)
{
    std::string out;
    for (const char* c = text; c && *c; ++c) {
        if (*c != ' ' && *c != '\t') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
        }
    }
    return out;
}

bool isWord(const char* text, const char* word)
{
    return folded(text) == word;
}

// The number of a valid text, without its suffix letter if it has one.
float numberOf(const char* text)
{
    std::string number;
    for (const char* c = text; *c; ++c) {
        if (*c != ' ' && *c != '\t') {
            number.push_back(*c);
        }
    }
    size_t consumed = 0;
    const double value = lx62::text::parseDouble(number, &consumed);
    if (consumed == number.size() || number.empty()) {
        return static_cast<float>(value);
    }
    return static_cast<float>(lx62::text::parseDouble(std::string_view(number).substr(0, number.size() - 1)));
}

// A valid text's number is finite ("inf" and "nan" are no levels or knob positions).
bool finiteNumber(ZTextAnalyzerReal& real, char* text)
{
    return real.ZTextAnalyzerReal::isValid(text) && std::isfinite(numberOf(text));
}

// The OUTPUT step levels: 40 log10(i / 127) dB rounded to a tenth, step 0 at -90 dB; in single
// precision, as typed numbers are read.
float outputThreshold(int step)
{
    if (step == 0) {
        return -90.0f;
    }
    return static_cast<float>(std::round(400.0 * std::log10(step / 127.0)) / 10.0);
}

} // namespace

bool ZTextAnalyzerX10::isValid(char* text)
{
    return finiteNumber(*this, text);
}

float ZTextAnalyzerX10::textToValue(const char* text)
{
    return numberOf(text) * 10.0f;
}

bool ZTextAnalyzerOutput::isValid(char* text)
{
    return isWord(text, "-INF") || isWord(text, "INF") || finiteNumber(*this, text);
}

float ZTextAnalyzerOutput::textToValue(const char* text)
{
    if (isWord(text, "-INF") || isWord(text, "INF")) {
        return 0.0f;
    }
    const float decibels = numberOf(text);
    if (decibels < -90.0f) {
        return 0.0f;
    }
    if (decibels >= 0.0f) {
        return 127.0f;
    }
    for (int step = 0; step < 127; ++step) {
        if (outputThreshold(step) >= decibels) {
            return static_cast<float>(step);
        }
    }
    return 127.0f;
}

bool ZTextAnalyzerX10AndOff::isValid(char* text)
{
    return isWord(text, "OFF") || ZTextAnalyzerX10::isValid(text);
}

float ZTextAnalyzerX10AndOff::textToValue(const char* text)
{
    return isWord(text, "OFF") ? 0.0f : ZTextAnalyzerX10::textToValue(text);
}
