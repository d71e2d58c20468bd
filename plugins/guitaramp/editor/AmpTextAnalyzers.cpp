#include "plugins/guitaramp/editor/AmpTextAnalyzers.h"

#include <cctype>
#include <cmath>
#include <string>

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

float ZTextAnalyzerX10::textToValue(const char* text)
{
    return ZTextAnalyzerReal::textToValue(text) * 10.0f;
}

bool ZTextAnalyzerOutput::isValid(char* text)
{
    return isWord(text, "-INF") || isWord(text, "INF") || ZTextAnalyzerReal::isValid(text);
}

float ZTextAnalyzerOutput::textToValue(const char* text)
{
    if (isWord(text, "-INF") || isWord(text, "INF")) {
        return 0.0f;
    }
    const float decibels = ZTextAnalyzerReal::textToValue(text);
    if (std::isnan(decibels)) {
        return decibels;
    }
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
