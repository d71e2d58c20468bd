#include "framework/core/dsp/ValueTexts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace ValueTexts;

namespace {

using TextFunction = void (*)(float, char*);

std::string textOf(TextFunction function, float value)
{
    char text[256];
    std::memset(text, 0, sizeof text);
    function(value, text);
    return text;
}

struct TextCase
{
    const char* name;
    TextFunction function;
    float value;
    const char* expected;
};

// Expected texts are glibc's printf of the value widened to double (float 0.005 is a little
// below 0.005, 2.505 a little above 2.505).
const TextCase kCases[] = {
    {"10.3f", format10_3f, 1.5f, "     1.500"},
    {"10.3f", format10_3f, -1234.5678f, " -1234.568"},
    {"10.3f", format10_3f, 123456789.0f, "123456792.000"},
    {"10.2f", format10_2f, 3.14159f, "      3.14"},
    {"6.2f", format6_2f, 0.005f, "  0.00"},
    {"6.2f", format6_2f, -20.0f, "-20.00"},
    {"5.3f", format5_3f, 2.5f, "2.500"},
    {"5.2f", format5_2f, 2.505f, " 2.51"},
    {"5.1f", format5_1f, -0.04f, " -0.0"},
    {"d", formatInt16, 40000.7f, "-25536"},
    {"d", formatInt16, -3.9f, "-3"},
    {"d", formatInt16, 12.0f, "12"},
    {"03d", formatInt16ZeroPadded3, 7.9f, "007"},
    {"03d", formatInt16ZeroPadded3, -5.0f, "-05"},
    {"03d", formatInt16ZeroPadded3, 1234.0f, "1234"},
    {"2d", formatInt16Width2, 5.0f, " 5"},
    {"2d", formatInt16Width2, 65537.0f, " 1"},
    {"ld", formatInt32, 40000.7f, "40000"},
    {"ld", formatInt32, -2.9f, "-2"},
    {"ld", formatInt32, -2147483648.0f, "-2147483648"},
    {"x10", formatTimesTen5_2f, 0.123f, " 1.23"},
    {"x10", formatTimesTen5_2f, -1.5f, "-15.00"},
    {"x9+1", formatTimesNinePlusOne5_2f, 0.5f, " 5.50"},
    {"x9+1", formatTimesNinePlusOne5_2f, 0.0f, " 1.00"},
    {"[]", formatBracketsOr10_3f, -54.0f, "[]"},
    {"[]", formatBracketsOr10_3f, -53.999f, "   -53.999"},
    {"[]", formatBracketsOr10_3f, 0.0f, "     0.000"},
};

TEST(ValueTexts, PrintTheirFormats)
{
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        EXPECT_EQ(textOf(c.function, c.value), c.expected);
    }
}

TEST(ValueTexts, NeverPassTheFrameworkBuffer)
{
    char text[300];
    std::memset(text, 'x', sizeof text);
    format10_3f(3.4e38f, text);
    const size_t length = std::strlen(text);
    EXPECT_GT(length, 30u);
    EXPECT_LE(length, 255u);
    EXPECT_EQ(std::string(text + length - 4), ".000");
    EXPECT_EQ(text[256], 'x');
    format5_2f(1.0f, nullptr); // no buffer: nothing happens
}

TEST(ValueTexts, IgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    const std::string text = textOf(format5_2f, 2.505f);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, " 2.51");
}

} // namespace
