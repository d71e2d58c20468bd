// What the amp editors' value boxes make of typed text: the knobs' tenths, OUTPUT's decibels and
// "-INF", the clean DISTORTION's "OFF", and texts that are no value.
#include "plugins/guitaramp/dsp/AmpDisplayConverters.h"
#include "plugins/guitaramp/editor/AmpTextAnalyzers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Typed
{
    const char* text;
    std::optional<float> plain; // none: the text is not accepted
};

void expectAll(ZTextAnalyzer& analyzer, std::initializer_list<Typed> cases)
{
    for (const Typed& c : cases) {
        char buffer[256] = {};
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        const bool valid = analyzer.isValid(buffer);
        EXPECT_EQ(valid, c.plain.has_value()) << '"' << c.text << '"';
        if (valid && c.plain) {
            EXPECT_FLOAT_EQ(analyzer.textToValue(buffer), *c.plain) << '"' << c.text << '"';
        }
    }
}

// Numbers read as in every editor: a suffix letter scales them (the value box then takes the
// nearer end of its range), words and hexadecimal numbers are none.
TEST(AmpTextAnalyzers, KnobsTakeTenthsOfTypedNumbers)
{
    ZTextAnalyzerX10 knob;
    expectAll(knob, {{"4.9", 49.0f},
                     {"0", 0.0f},
                     {"10", 100.0f},
                     {" 5 . 5 ", 55.0f},
                     {"2k", 20000.0f},
                     {"300m", 3.0f},
                     {"1e1", 100.0f},
                     {"-1", -10.0f},
                     {"0x10", std::nullopt},
                     {"5kk", std::nullopt},
                     {"off", std::nullopt},
                     {"4.9dB", std::nullopt},
                     {"", std::nullopt},
                     {"abc", std::nullopt},
                     {"nan", std::nullopt},
                     {"inf", std::nullopt}});
}

TEST(AmpTextAnalyzers, OutputTakesDecibelsOnTheOutputSteps)
{
    ZTextAnalyzerOutput output;
    expectAll(output, {{"0", 127.0f},
                       {"5", 127.0f},
                       {"12", 127.0f},
                       {"-12", 64.0f},
                       {"-90", 0.0f},
                       {"-95", 0.0f},
                       {"-inf", 0.0f},
                       {"-INF", 0.0f},
                       {"Inf", 0.0f},
                       {" - inf", 0.0f},
                       {"-infinity", std::nullopt},
                       {"-0x5", std::nullopt},
                       {"nan", std::nullopt},
                       {"loud", std::nullopt}});
}

// The level an OUTPUT box shows, typed back without its unit, gives a step that shows the same.
TEST(AmpTextAnalyzers, TypingTheShownOutputLevelKeepsIt)
{
    ZTextAnalyzerOutput output;
    for (int step = 0; step <= 127; ++step) {
        char shown[32] = {};
        AmpDsp::formatOutputLevel(static_cast<float>(step), shown);
        std::string typed(shown);
        ASSERT_EQ(typed.substr(typed.size() - 2), "dB");
        typed.resize(typed.size() - 2);
        char buffer[32] = {};
        std::snprintf(buffer, sizeof buffer, "%s", typed.c_str());
        ASSERT_TRUE(output.isValid(buffer)) << shown;
        char again[32] = {};
        AmpDsp::formatOutputLevel(output.textToValue(buffer), again);
        EXPECT_STREQ(again, shown) << "step " << step;
    }
}

TEST(AmpTextAnalyzers, TheCleanDistortionAlsoTakesOff)
{
    ZTextAnalyzerX10AndOff distortion;
    expectAll(distortion, {{"off", 0.0f},
                           {"Off", 0.0f},
                           {"OFF", 0.0f},
                           {"0.5", 5.0f},
                           {"4.9", 49.0f},
                           {"of", std::nullopt},
                           {"offf", std::nullopt},
                           {"-inf", std::nullopt}});
}

} // namespace
