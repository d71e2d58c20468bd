// What a value field accepts: numbers with one metric suffix, spaces ignored, the same under a
// decimal-comma locale.
#include "framework/core/parameters/TypedNumber.h"
#include "framework/gui/text/ZTextAnalyzer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lx62::gui::test {
namespace {

// A person whose locale writes a decimal point: "1,5" is then no number (the comma is another
// locale's mark, platform/text/TypedNumber.h).
class PointLocale
{
public:
    PointLocale()
    {
        const char* previous = std::getenv("LC_ALL");
        had_ = previous != nullptr;
        previous_ = had_ ? previous : "";
        setenv("LC_ALL", "C", 1);
    }
    ~PointLocale()
    {
        if (had_) {
            setenv("LC_ALL", previous_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

private:
    bool had_ = false;
    std::string previous_;
};

void expectParses(ZTextAnalyzerReal& analyzer)
{
    const PointLocale person;
    struct Case
    {
        const char* typed;
        const char* kept;
        float value;
    };
    const Case valid[] = {{"1.5k", "1.5k", 1500.0f},
                          {" 2 M", "2M", 2000000.0f},
                          {"-3m", "-3m", static_cast<float>(-3.0 * static_cast<double>(0.001f))},
                          {"1e3", "1e3", 1000.0f},
                          {"0.25", "0.25", 0.25f},
                          {"7u", "7u", static_cast<float>(7.0 * static_cast<double>(0.000001f))}};
    for (const Case& c : valid) {
        char text[256];
        std::strcpy(text, c.typed);
        ASSERT_TRUE(analyzer.isValid(text)) << c.typed;
        EXPECT_STREQ(text, c.kept);
        EXPECT_EQ(analyzer.textToValue(text), c.value) << c.typed;
    }
    // Only decimal numbers: the C conversion's words and hexadecimal numbers are none.
    for (const char* typed : {"", "   ", "k", "abc", "5x", "2kk", "1,5", "nan", "inf", "-infinity", "0x10",
                              "0x1p3", "1e", "--1"}) {
        char text[256];
        std::strcpy(text, typed);
        EXPECT_FALSE(analyzer.isValid(text)) << '"' << typed << '"';
    }
    EXPECT_FALSE(analyzer.isValid(nullptr));
}

TEST(TextAnalyzerReal, NumbersWithOneSuffix)
{
    ZTextAnalyzerReal analyzer;
    expectParses(analyzer);
}

TEST(TextAnalyzerReal, TheLocaleDoesNotChangeParsing)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    ZTextAnalyzerReal analyzer;
    expectParses(analyzer);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
}

// A field that reads through the parameter storage hands it the typed number in plain decimals,
// its suffix letter applied as every field applies it, and any other text as typed.
TEST(TypedTextForReader, NumbersInPlainDecimalsWordsAsTyped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"5k", "5000"},   {"5m", "0.005"},       {" 2.5 M", "2500000"}, {"-23", "-23"},
        {"1e3", "1000"},  {"3n", "0.000000003"}, {"-0", "0"},           {"1e99", "1000000000"},
        {"-INF", "-INF"}, {"Off", "Off"},        {"0x10", "0x10"},      {"5.0ms", "5.0ms"}};
    for (const auto& [typed, given] : cases) {
        EXPECT_EQ(typedTextForReader(typed), given) << typed;
    }
}

} // namespace
} // namespace lx62::gui::test
