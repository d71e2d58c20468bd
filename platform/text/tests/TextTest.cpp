#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

using namespace lx62::text;

namespace {

// The program runs under the locale of its environment, as the applications do once Qt has
// started; under LC_ALL=de_DE.UTF-8 every test below then runs with a decimal comma.
const bool kEnvironmentLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

// glibc's own printf/strtol/strtod in the "C" locale, for this thread only: the reference.
class CLocaleScope
{
public:
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", nullptr)), previous_(uselocale(c_)) {}
    ~CLocaleScope()
    {
        uselocale(previous_);
        freelocale(c_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

std::string reference(const char* fmt, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, fmt);
    std::vector<char> buffer(4096);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    va_end(args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// format() without the compiler's printf check, for the 16-bit text arguments.
std::string formatUnchecked(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result = vformat(fmt, args);
    va_end(args);
    return result;
}

template <typename... Args> void expectLikePrintf(const char* fmt, Args... args)
{
    const std::string expected = reference(fmt, args...);
    EXPECT_EQ(formatUnchecked(fmt, args...), expected) << "format \"" << fmt << "\"";
    EXPECT_EQ(formatWide(utf8ToUtf16(fmt).c_str(), args...), utf8ToUtf16(expected))
        << "formatWide \"" << fmt << "\"";
}

std::string hex(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += format("%04X ", static_cast<unsigned>(c));
    return out;
}

} // namespace

// --- Encodings -------------------------------------------------------------------------------

TEST(Encoding, RoundTripsValidTextBetweenUtf8AndUtf16)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"plain ASCII", u"plain ASCII"},
        {std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},     // U+1D11E, a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},     // U+10FFFF
        {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"}, // U+1F600
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Encoding, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xBF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong '/'
        {"\xC1\xBF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF5\x80", u"\uFFFD\uFFFD"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        {"\xE2\x82", u"\uFFFD"}, // truncated at the end
        {"\xE2\x82"
         "A",
         u"\uFFFD"
         "A"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", u"\uFFFD\xD83D\xDE00"},
        {"\xC3", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(utf8ToUtf16(c.utf8)), hex(c.utf16)) << hex(ansiToUtf16(c.utf8));
}

TEST(Encoding, LoneSurrogatesBecomeReplacementInUtf8)
{
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(utf16ToUtf8(u"\xD800"), r);
    EXPECT_EQ(utf16ToUtf8(u"a\xDC00"
                          "b"),
              "a" + r + "b");
    EXPECT_EQ(utf16ToUtf8(u"\xDC00\xD800"), r + r);
    EXPECT_EQ(utf16ToUtf8(u"\xD834"), r);
    EXPECT_EQ(utf16ToUtf8(u"\xD834"
                          "x"),
              r + "x");
}

TEST(Encoding, AnsiIsWindows1252)
{
    struct Case
    {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xB0, 0x00B0}, {0xB5, 0x00B5}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(ansiToUtf16(byte), std::u16string(1, c.unit)) << int(c.byte);
        EXPECT_EQ(utf16ToAnsi(std::u16string(1, c.unit)), byte) << int(c.byte);
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf16ToAnsi(ansiToUtf16(all)), all);
}

TEST(Encoding, CharactersOutsideAnsiBecomeTheReplacement)
{
    EXPECT_EQ(utf16ToAnsi(u"a\u4E2Db"), "a?b");
    EXPECT_EQ(utf16ToAnsi(u"\u0100", '_'), "_");
    EXPECT_EQ(utf16ToAnsi(u"x\xD834\xDD1Ey"), "x?y"); // one character, one replacement
    EXPECT_EQ(utf16ToAnsi(u"\xD800"), "?");
    EXPECT_EQ(utf16ToAnsi(u"\u20AC\u00E9"), "\x80\xE9");
}

TEST(Encoding, LengthOfTerminatedText)
{
    EXPECT_EQ(length(nullptr), 0u);
    EXPECT_EQ(length(u""), 0u);
    EXPECT_EQ(length(u"abc\xD834\xDD1E"), 5u);
}

// --- Case ------------------------------------------------------------------------------------

TEST(Case, MapsSingleUnits)
{
    const char16_t pairs[][2] = {
        {u'A', u'a'},     {u'Z', u'z'},     {0x00C4, 0x00E4}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},
        {0x0100, 0x0101}, {0x0139, 0x013A}, {0x0160, 0x0161}, {0x017D, 0x017E}, {0x0152, 0x0153},
        {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0386, 0x03AC}, {0x0410, 0x0430}, {0x0401, 0x0451},
        {0x0462, 0x0463}, {0xFF21, 0xFF41},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(toLower(p[0]), p[1]) << std::hex << int(p[0]);
        EXPECT_EQ(toUpper(p[1]), p[0]) << std::hex << int(p[1]);
        EXPECT_EQ(toLower(p[1]), p[1]);
        EXPECT_EQ(toUpper(p[0]), p[0]);
    }
    for (char16_t c :
         {u'0', u'@', u'[', char16_t(0x00D7), char16_t(0x00DF), char16_t(0x20AC), char16_t(0x4E2D)}) {
        EXPECT_EQ(toLower(c), c);
        EXPECT_EQ(toUpper(c), c);
    }
}

TEST(Case, MapsAnsiCharactersWithinTheCodePage)
{
    EXPECT_EQ(toLower('Q'), 'q');
    EXPECT_EQ(toUpper('q'), 'Q');
    EXPECT_EQ(toLower('\xC4'), '\xE4'); // Ä
    EXPECT_EQ(toUpper('\xFF'), '\x9F'); // ÿ -> Ÿ
    EXPECT_EQ(toLower('\x8A'), '\x9A'); // Š
    EXPECT_EQ(toUpper('\xB5'), '\xB5'); // µ has no upper case in the code page
    EXPECT_EQ(toUpper('\xDF'), '\xDF');
}

TEST(Case, ComparesIgnoringCase)
{
    EXPECT_EQ(compareNoCase(u"Stra\u00C4e", u"stra\u00E4E"), 0);
    EXPECT_LT(compareNoCase(u"abc", u"ABD"), 0);
    EXPECT_GT(compareNoCase(u"abcd", u"ABC"), 0);
    EXPECT_LT(compareNoCase(u"", u"a"), 0);
    EXPECT_EQ(compareNoCase(std::string_view("WIN64"), std::string_view("win64")), 0);
    EXPECT_GT(compareNoCase(std::string_view("b"), std::string_view("A")), 0);
}

// --- Formatting ------------------------------------------------------------------------------

TEST(Format, FloatingPointLikePrintf)
{
    const char* formats[] = {
        "%f",       "%4.2f",   "%1.3f", "%4.1f",     "%.0f",     "%.1f", "%5.0f", "%.20f", "%e",
        "%.3e",     "%E",      "%.0e",  "%08.2e",    "%+.0e",    "%g",   "%.3g",  "%.10g", "%.17g",
        "%G",       "%#g",     "%#.0f", "%#.0e",     "%#.3g",    "%.0g", "%+f",   "% f",   "%010.3f",
        "%-10.2f|", "%+08.2f", "%F",    "%-+12.4e|", "% 014.6g", "%12f",
    };
    const double values[] = {
        0.0,       -0.0,        2.505,   2.51,     1.5,       2.5,     0.5,       -0.5,    0.125,
        0.25,      0.35,        1e-5,    0.0001,   1.234e-5,  0.1,     9.9999999, 99.95,   100000.0,
        1000000.0, 123456789.0, 1e15,    1e16,     1e300,     -1e-300, 5e-324,    DBL_MAX, 40000.7,
        -54.0,     -2.505,      1.0 / 3, HUGE_VAL, -HUGE_VAL, NAN,     -NAN,
    };
    for (const char* fmt : formats) {
        for (double v : values)
            expectLikePrintf(fmt, v);
    }
}

TEST(Format, IntegersLikePrintf)
{
    const char* formats[] = {
        "%d",     "%i",    "%5d",    "%-5d|", "%05d", "%+d", "% d",  "%.3d", "%.0d", "%8.3d",
        "%-08d|", "%+.0d", "%u",     "%x",    "%X",   "%#x", "%#X",  "%o",   "%#o",  "%#.0o",
        "%08x",   "%#08x", "%-#8x|", "%.0x",  "%hd",  "%hu", "%hhd", "%hhx", "%c",
    };
    const int values[] = {0, 1, -1, 7, 42, -42, 255, 300, 40000, 65535, 70000, INT_MAX, INT_MIN};
    for (const char* fmt : formats) {
        for (int v : values) {
            if (std::strcmp(fmt, "%c") == 0 && (v < 32 || v > 126))
                continue;
            expectLikePrintf(fmt, v);
        }
    }
    const long longs[] = {0, -1, 40000, LONG_MAX, LONG_MIN};
    for (const char* fmt : {"%ld", "%li", "%lx", "%lX", "%lu", "%lo", "%20ld", "%-+20ld|", "%#lx"}) {
        for (long v : longs)
            expectLikePrintf(fmt, v);
    }
    for (const char* fmt : {"%lld", "%llu", "%llx"}) {
        for (long long v : {0LL, LLONG_MIN, LLONG_MAX, -5LL})
            expectLikePrintf(fmt, v);
    }
    for (size_t v : {size_t(0), size_t(12345), SIZE_MAX})
        expectLikePrintf("%zu|%zx|%zd", v, v, v);
}

TEST(Format, WidthAndPrecisionFromArguments)
{
    expectLikePrintf("%*d|%-*d|%*d", 6, 42, 6, 42, -6, 42);
    expectLikePrintf("%.*f|%.*f|%*.*f", 2, 2.505, -1, 2.505, 9, 3, 3.14159);
    expectLikePrintf("%.*d|%0*d", 5, 42, 4, 7);
    EXPECT_EQ(format("%.*s|%-*s|", 3, "abcdef", 4, "ab"), "abc|ab  |");
}

TEST(Format, TextsPointersAndPercentLikePrintf)
{
    const char* formats[] = {"%s", "%10s", "%-10s|", "%.3s", "%10.3s", "%.0s", "[%5s]"};
    const char* texts[] = {"", "abc", "hello world", "Gr\u00FC\u00DFe"};
    for (const char* fmt : formats) {
        for (const char* t : texts)
            EXPECT_EQ(formatUnchecked(fmt, t), reference(fmt, t)) << fmt;
    }
    int x = 0;
    EXPECT_EQ(format("%p", static_cast<void*>(&x)), reference("%p", static_cast<void*>(&x)));
    EXPECT_EQ(format("[%8p]", static_cast<void*>(nullptr)), reference("[%8p]", static_cast<void*>(nullptr)));
    EXPECT_EQ(format("100%% of %d", 5), "100% of 5");
    EXPECT_EQ(formatUnchecked("%s|%.3s|%.8s", nullptr, nullptr, nullptr), "(null)||(null)");
    EXPECT_EQ(format("%s=%d, %s", "a", 1, "b"), "a=1, b");
    EXPECT_EQ(formatUnchecked("ends with %"), "ends with %");
    EXPECT_EQ(format("%5c|%-3c|", 'x', 'y'), "    x|y  |");
}

TEST(Format, TextsOfTheOtherWidth)
{
    const char16_t* wide = u"Gr\u00FC\u00DFe \xD834\xDD1E";
    const std::string wideUtf8 = utf16ToUtf8(wide);
    EXPECT_EQ(formatUnchecked("%ls|%S", wide, u"x"), wideUtf8 + "|x");
    EXPECT_EQ(formatUnchecked("%.3ls|%.4ls|%8ls|", u"\u00FC\u00FC", u"\u00FC\u00FC", u"\u00FC"),
              "\xC3\xBC|\xC3\xBC\xC3\xBC|      \xC3\xBC|"); // never a split character
    EXPECT_EQ(formatUnchecked("%lc", 0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(formatWide(u"%s|%ls|%hs|%S", wide, u"l",
                         "Gr\xC3\xBC\xC3\x9F"
                         "e",
                         "S"),
              std::u16string(wide) + u"|l|Gr\u00FC\u00DFe|S");
    EXPECT_EQ(formatWide(u"[%6.3s][%-4hs][%.1s]", u"abcdef", "ab", u"\xD834\xDD1E"), u"[   abc][ab  ][]");
    EXPECT_EQ(formatWide(u"%c%hc%C", u'\u20AC', '\x80', 'A'), u"\u20AC\u20ACA");
    EXPECT_EQ(formatWide(u"\u00C4%d\u00D6", 7), u"\u00C47\u00D6");
    EXPECT_EQ(formatWide(u"%s|%hs", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"(null)|(null)");
}

// --- Parsing ---------------------------------------------------------------------------------

TEST(Parse, IntegersLikeStrtol)
{
    const char* texts[] = {
        "",
        "   ",
        "42",
        " 42",
        "\t\n-17abc",
        "+5",
        "-",
        "+",
        "abc",
        "1 2",
        "0x1A",
        "0X1a",
        "-0x1A",
        "0x",
        "0xg",
        "010",
        "08",
        "0",
        "-0",
        "z",
        "Zz",
        "101",
        "7fffffffffffffff",
        "8000000000000000",
        "ffffffffffffffff",
        "10000000000000000",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "-18446744073709551615",
        "99999999999999999999999x",
        "12,5",
        "1.5",
        "\v\f\r7",
    };
    for (int base : {0, 2, 8, 10, 16, 36}) {
        for (const char* t : texts) {
            long expectedSigned;
            unsigned long expectedUnsigned;
            size_t signedEnd, unsignedEnd;
            {
                CLocaleScope scope;
                char* end = nullptr;
                expectedSigned = std::strtol(t, &end, base);
                signedEnd = static_cast<size_t>(end - t);
                expectedUnsigned = std::strtoul(t, &end, base);
                unsignedEnd = static_cast<size_t>(end - t);
            }
            const std::u16string wide = utf8ToUtf16(t);
            size_t consumed = 99;
            EXPECT_EQ(parseLong(t, &consumed, base), expectedSigned) << '"' << t << "\" base " << base;
            EXPECT_EQ(consumed, signedEnd) << '"' << t << "\" base " << base;
            EXPECT_EQ(parseLong(wide, &consumed, base), expectedSigned) << '"' << t << "\" base " << base;
            EXPECT_EQ(consumed, signedEnd) << '"' << t << "\" base " << base;
            EXPECT_EQ(parseUnsignedLong(t, &consumed, base), expectedUnsigned)
                << '"' << t << "\" base " << base;
            EXPECT_EQ(consumed, unsignedEnd) << '"' << t << "\" base " << base;
            EXPECT_EQ(parseUnsignedLong(wide, &consumed, base), expectedUnsigned)
                << '"' << t << "\" base " << base;
            EXPECT_EQ(consumed, unsignedEnd) << '"' << t << "\" base " << base;
        }
    }
}

TEST(Parse, UnsupportedBaseReadsNothing)
{
    for (int base : {1, 37, -1}) {
        size_t consumed = 99;
        EXPECT_EQ(parseLong("12", &consumed, base), 0);
        EXPECT_EQ(consumed, 0u);
        EXPECT_EQ(parseUnsignedLong(u"12", &consumed, base), 0u);
        EXPECT_EQ(consumed, 0u);
    }
}

TEST(Parse, DoublesLikeStrtod)
{
    const char* texts[] = {
        "",
        "  ",
        "2.51",
        " -2.51e3x",
        "1e",
        "1e+",
        "1E-2",
        ".5",
        "5.",
        ".",
        "-.",
        "+.5e1",
        "-",
        "inf",
        "-Infinity",
        "INFINITE",
        "infinit",
        "in",
        "nan",
        "-NaN",
        "nan(123)",
        "nan(",
        "nan(a_b)x",
        "1e400",
        "-1e400",
        "1e-400",
        "-1e-400",
        "1e-310",
        "4.9e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "0x1.8p3",
        "0x",
        "0xz",
        "0X1P-2",
        "0x.8",
        "0x1p",
        "-0x10",
        "12,5",
        "0.1",
        "000000000000000000000000001.5",
        "0.000000000000000000000000000000000000000001e42",
        "2.505",
        "123456789012345678901234567890",
        "1e0000000000000000000000000000000000001",
        "1e-99999999999999999",
        "0e99999",
        "0x1p99999",
        "0x1p-99999",
        "\t+0.0",
        "-0",
        "1.5\xC3\xA9",
    };
    for (const char* t : texts) {
        double expected;
        size_t expectedEnd;
        {
            CLocaleScope scope;
            char* end = nullptr;
            expected = std::strtod(t, &end);
            expectedEnd = end == t ? 0 : static_cast<size_t>(end - t);
        }
        const std::u16string wide = utf8ToUtf16(t);
        for (int width : {8, 16}) {
            size_t consumed = 99;
            const double value = width == 8 ? parseDouble(t, &consumed) : parseDouble(wide, &consumed);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(value)) << '"' << t << '"';
                EXPECT_EQ(std::signbit(value), std::signbit(expected)) << '"' << t << '"';
            } else {
                EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
                    << '"' << t << "\" gives " << value << ", expected " << expected;
            }
            EXPECT_EQ(consumed, expectedEnd) << '"' << t << "\" width " << width;
        }
    }
}

TEST(Parse, SixteenBitUnitsAboveAsciiEndTheNumber)
{
    size_t consumed = 99;
    EXPECT_EQ(parseLong(u"12\uFF13", &consumed), 12);
    EXPECT_EQ(consumed, 2u);
    EXPECT_EQ(parseLong(u"\u00A05", &consumed), 0); // no-break space is not white space
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(parseDouble(u"1.5\u0130", &consumed), 1.5);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(parseLong(u"\u0131nf", &consumed), 0);
    EXPECT_EQ(parseDouble(u"\u0131nf", &consumed), 0.0);
    EXPECT_EQ(consumed, 0u);
    // A 16-bit unit whose low byte is a digit must not be taken as one.
    EXPECT_EQ(parseLong(u"1\u0132", &consumed), 1);
    EXPECT_EQ(consumed, 1u);
}

TEST(Parse, ConsumedIsOptional)
{
    EXPECT_EQ(parseLong("  -8"), -8);
    EXPECT_EQ(parseUnsignedLong(u"ff", nullptr, 16), 255u);
    EXPECT_EQ(parseDouble(u" 2.5k"), 2.5);
}

// --- Locale ----------------------------------------------------------------------------------

namespace {

void expectDecimalPointRegardlessOfLocale()
{
    EXPECT_EQ(format("%4.2f", 2.51), "2.51");
    EXPECT_EQ(format("%.3e|%g", 1234.5, 0.25), "1.234e+03|0.25");
    EXPECT_EQ(formatWide(u"%4.2f", 2.51), u"2.51");
    EXPECT_EQ(parseDouble("2.51"), 2.51);
    EXPECT_EQ(parseDouble(u"2.51"), 2.51);
    size_t consumed = 0;
    EXPECT_EQ(parseDouble("2,51", &consumed), 2.0);
    EXPECT_EQ(consumed, 1u);
    EXPECT_EQ(parseDouble(u"2,51", &consumed), 2.0);
    EXPECT_EQ(consumed, 1u);
}

bool hasDecimalComma()
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    return std::strcmp(buffer, "1,5") == 0;
}

} // namespace

TEST(Locale, EnvironmentLocaleLeavesNumbersAlone)
{
    if (!kEnvironmentLocaleSet || !hasDecimalComma())
        GTEST_SKIP() << "the environment's locale has no decimal comma (run with LC_ALL=de_DE.UTF-8)";
    expectDecimalPointRegardlessOfLocale();
}

TEST(Locale, GermanLocaleLeavesNumbersAlone)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (package locales-all)";
    EXPECT_TRUE(hasDecimalComma());
    expectDecimalPointRegardlessOfLocale();
    std::setlocale(LC_ALL, previous.c_str());
}
