// The read-only string members the host extension carries: characters, search, comparison,
// number scanning and the conversions to tagged values and receivers.
#include "extension/base/FTaggedValue.h"
#include "extension/base/StringReceivers.h"
#include "sdk/strings/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace Korvat;

namespace {

// Runs under a decimal-comma locale when the system has one (scanning must not care).
class DecimalCommaLocale
{
public:
    DecimalCommaLocale() : previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                break;
            }
        }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }

private:
    std::string previous;
};

String narrowString(const char* text)
{
    return String(text);
}

String wideString(const char* ascii)
{
    String s(ascii);
    s.toWideString();
    return s;
}

} // namespace

TEST(CharacterHelpers, ClassesAreFixedAndLocaleFree)
{
    DecimalCommaLocale locale;
    // 8-bit: the "C" locale's ASCII classes; bytes 0x80-0xFF are in none of them.
    for (char8 c : {'\xE9', '\xC4', '\xB5', '\xA0', '\x85'}) {
        EXPECT_FALSE(ConstString::isCharAlpha8(c)) << int(c);
        EXPECT_FALSE(ConstString::isCharAlphaNum8(c)) << int(c);
        EXPECT_FALSE(ConstString::isCharSpace8(c)) << int(c);
        EXPECT_FALSE(ConstString::isCharDigit8(c)) << int(c);
        EXPECT_FALSE(ConstString::isCharAscii8(c)) << int(c);
    }
    EXPECT_TRUE(ConstString::isCharSpace8('\t'));
    EXPECT_TRUE(ConstString::isCharSpace8('\v'));
    EXPECT_TRUE(ConstString::isCharAlphaNum8('7'));
    EXPECT_TRUE(ConstString::isCharAscii8('\x7F'));

    // 16-bit: a fixed Unicode table.
    EXPECT_TRUE(ConstString::isCharAlpha16(u'\u00E9'));
    EXPECT_TRUE(ConstString::isCharAlpha16(u'\u0416')); // Cyrillic
    EXPECT_TRUE(ConstString::isCharAlpha16(u'\u4E2D')); // CJK
    EXPECT_FALSE(ConstString::isCharAlpha16(u'\u00B0'));
    EXPECT_FALSE(ConstString::isCharDigit16(u'\u0663')); // Arabic-Indic three: not a C digit
    EXPECT_TRUE(ConstString::isCharAlphaNum16(u'5'));
    EXPECT_TRUE(ConstString::isCharAscii16(0x7F));
    EXPECT_FALSE(ConstString::isCharAscii16(0x80));
}

TEST(CharacterHelpers, WideSpacesAreTheListedOnes)
{
    for (char16 c : {0x0020, 0x00A0, 0x2002, 0x200B, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(ConstString::isCharSpace16(c)) << std::hex << int(c);
    }
    for (char16 c : {0x0009, 0x000A, 0x000D, 0x2000, 0x2001, 0x200C, 0x0085}) {
        EXPECT_FALSE(ConstString::isCharSpace16(c)) << std::hex << int(c);
    }
}

TEST(CharacterHelpers, CaseTests)
{
    struct Case
    {
        char8 c;
        bool upper;
        bool lower;
        char8 toUpper;
    };
    const Case cases[] = {
        {'a', false, true, 'A'},       {'Z', true, false, 'Z'},       {'5', true, true, '5'},
        {'-', true, true, '-'},        {'\xE9', false, true, '\xC9'}, // e acute, Windows-1252
        {'\xC9', true, false, '\xC9'}, {'\xDF', true, true, '\xDF'},  // sharp s has no upper case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstString::isCharUpper8(c.c), c.upper) << int(c.c);
        EXPECT_EQ(ConstString::isCharLower8(c.c), c.lower) << int(c.c);
        EXPECT_EQ(ConstString::toUpper8(c.c), c.toUpper) << int(c.c);
    }
    EXPECT_TRUE(ConstString::isCharUpper16(u'\u0416'));
    EXPECT_FALSE(ConstString::isCharLower16(u'\u0416'));
    EXPECT_EQ(ConstString::toUpper16(u'\u0436'), u'\u0416');
}

TEST(StringHash, WorkedExamples)
{
    EXPECT_EQ(ConstString::hashString8("ab", 1000), (97u * 64 + 98) % 1000);
    EXPECT_EQ(ConstString::hashString8("ab", 1000), 306u);
    EXPECT_EQ(ConstString::hashString16(u"ab", 1000), 306u);
    EXPECT_EQ(ConstString::hashString8(nullptr, 1000), 0u);
    // Signed 8-bit characters: 0xFF enters as -1.
    EXPECT_EQ(ConstString::hashString8("\xFF", 1u << 31), 0xFFFFFFFFu % (1u << 31));
    EXPECT_EQ(ConstString::hashString16(u"\u00FF", 1000), 255u);
    // A table of no buckets divides by nothing.
    EXPECT_EQ(ConstString::hashString8("ab", 0), 0u);
}

TEST(StringQuery, FindLastCharacter)
{
    String version(u"Version 5.5");
    EXPECT_EQ(version.findLast8(-1, ' ', 0), 7);
    EXPECT_TRUE(version.isWide()); // the search never converts the string
    EXPECT_EQ(String(u"Version").findLast8(-1, ' ', 0), -1);
    EXPECT_EQ(String().findLast8(-1, 0, 0), -1);

    String s("abcABC");
    EXPECT_EQ(s.findLast8(-1, 'a', 0), 0);
    EXPECT_EQ(s.findLast8(-1, 'a', 1), 3);
    EXPECT_EQ(s.findLast8(2, 'C', 1), 2);
    EXPECT_EQ(s.findLast8(99, 0, 0), 6); // the terminator takes part
    EXPECT_EQ(s.findLast16(-1, u'B', 0), 4);
    // A character the code page cannot hold is not found as the '?' it would become.
    EXPECT_EQ(String("a?b").findLast16(-1, u'\u4E2D', 0), -1);
}

TEST(StringQuery, CountOccurences)
{
    String s("banana");
    EXPECT_EQ(s.countOccurences8('a', 0, 0), 3);
    EXPECT_EQ(s.countOccurences8('a', 2, 0), 2);
    EXPECT_EQ(s.countOccurences8('A', -5, 1), 3);
    EXPECT_EQ(s.countOccurences16(u'n', 0, 0), 2);
    EXPECT_EQ(s.countOccurences16(u'\u4E2D', 0, 0), -1);
    EXPECT_EQ(String(u"banana").countOccurences8('n', 0, 0), 2);
}

TEST(StringQuery, TrailingNumbers)
{
    struct Case
    {
        const char* text;
        int32 width;
        int32 index;
    };
    const Case cases[] = {
        {"Track12", 0, 5}, {"Track12", 3, -1}, {"Track12", 2, 5}, {"Track", 0, -1},
        {"42", 0, 0},      {"", 0, -1},        {"a1b", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrowString(c.text).getTrailingNumberIndex(c.width), c.index) << c.text << " " << c.width;
        EXPECT_EQ(wideString(c.text).getTrailingNumberIndex(c.width), c.index) << c.text << " " << c.width;
    }
    EXPECT_EQ(String("abc").getTrailingNumber(-1), -1);
    EXPECT_EQ(String("take007").getTrailingNumber(-1), 7);
    EXPECT_EQ(String(u"take007").getTrailingNumber(-1), 7);
    EXPECT_EQ(String("x99999999999999999999").getTrailingNumber(-1), INT64_MAX); // saturates
}

TEST(StringQuery, TestCharAndDigits)
{
    String s("ab1");
    EXPECT_TRUE(s.testChar16(s.length(), 0));
    EXPECT_FALSE(s.testChar8(s.length(), 'x'));
    EXPECT_TRUE(s.testChar8(1, 'b'));
    EXPECT_TRUE(s.testChar16(1, u'b'));
    EXPECT_FALSE(s.testChar8(-1, 'a'));
    EXPECT_TRUE(String(u"\u00E9").testChar8(0, '\xE9')); // converted through the code page
    EXPECT_TRUE(s.isDigit(2));
    EXPECT_FALSE(s.isDigit(0));
    EXPECT_FALSE(s.isDigit(3));
    EXPECT_FALSE(String().isDigit(0));
}

TEST(StringQuery, AsciiAndNormalized)
{
    EXPECT_TRUE(String("plain").isAsciiString());
    EXPECT_TRUE(String().isAsciiString());
    EXPECT_FALSE(String("caf\xE9").isAsciiString());
    EXPECT_FALSE(String(u"caf\u00E9").isAsciiString());

    EXPECT_TRUE(String(u"caf\u00E9").isNormalized(0));
    EXPECT_FALSE(String(u"cafe\u0301").isNormalized(0)); // e + combining acute composes
    EXPECT_FALSE(String(u"caf\u00E9").isNormalized(1));  // only form 0 is known
    EXPECT_FALSE(String("cafe").isNormalized(0));        // 8-bit strings never are
    EXPECT_TRUE(String().isNormalized(0));               // an empty wide string is
}

TEST(StringQuery, SubstringSearch)
{
    struct Case
    {
        const char* text;
        int32 start;
        const char* find;
        int32 n;
        int32 mode;
        int32 end;
        int32 found;
    };
    const Case cases[] = {
        {"abcabc", 0, "bc", -1, 0, -1, 1},  {"abcabc", 2, "bc", -1, 0, -1, 4},
        {"abcabc", -3, "bc", -1, 0, -1, 1}, {"abcabc", 0, "BC", -1, 0, -1, -1},
        {"abcabc", 0, "BC", -1, 1, -1, 1},  {"abcabc", 0, "bcx", 2, 0, -1, 1}, // only n characters
        {"abcabc", 2, "bc", -1, 0, 3, -1},  {"abcabc", 2, "bc", -1, 0, 4, 4},  // may extend past end
        {"abcabc", 0, "", -1, 0, -1, -1},   {"abcabc", 0, "abc", 0, 0, -1, -1},
        {"ab", 0, "abc", -1, 0, -1, -1},    {"", 0, "a", -1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        for (bool wideText : {false, true}) {
            for (bool wideFind : {false, true}) {
                String text = wideText ? wideString(c.text) : narrowString(c.text);
                String find = wideFind ? wideString(c.find) : narrowString(c.find);
                EXPECT_EQ(text.findNext(c.start, find, c.n, c.mode, c.end), c.found)
                    << c.text << " / " << c.find << " wide " << wideText << wideFind;
            }
        }
    }
    String s("abcabc");
    EXPECT_EQ(s.findPrev(-1, ConstString("bc")), 4);
    EXPECT_EQ(s.findPrev(3, ConstString("bc")), 1);
    EXPECT_EQ(s.findPrev(0, ConstString("bc")), -1);
    EXPECT_EQ(s.findPrev(99, ConstString("ABC"), -1, 1), 3);
    EXPECT_TRUE(s.contains(ConstString("cab")));
    EXPECT_FALSE(s.contains(ConstString("CAB")));
    EXPECT_TRUE(s.contains(ConstString("CAB"), 1));
}

TEST(StringQuery, PrefixSuffixAndFirstDifference)
{
    EXPECT_FALSE(String("abc").startsWith(ConstString("")));
    EXPECT_TRUE(String().startsWith(ConstString("")));
    EXPECT_TRUE(String("Hello").endsWith(ConstString("lo")));
    EXPECT_TRUE(String(u"Hello").endsWith(ConstString("LO"), 1));
    EXPECT_FALSE(String("Hello").endsWith(ConstString("LO")));
    EXPECT_TRUE(String("Hello").startsWith(ConstString(u"He")));
    EXPECT_FALSE(String("He").startsWith(ConstString("Hello")));
    EXPECT_TRUE(String("\xC9t\xE9").startsWith(ConstString("\xE9"), 1)); // platform lower-casing

    EXPECT_EQ(String("abcd").getFirstDifferent(ConstString("abc")), 3);
    EXPECT_EQ(String("abc").getFirstDifferent(ConstString("abc")), -1);
    EXPECT_EQ(String("abc").getFirstDifferent(ConstString("abd")), 2);
    EXPECT_EQ(String(u"ABC").getFirstDifferent(ConstString("abc"), 1), -1);
    EXPECT_EQ(String().getFirstDifferent(ConstString("a")), 0);
}

TEST(StringQuery, NaturalOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool caseSensitive;
        int sign;
    };
    const Case cases[] = {
        {"img12", "img9", true, 1},    {"a007", "a7", true, 1},   {"a7b", "a7c", true, -1},
        {"file9", "file10", true, -1}, {"x01", "x1", true, 1},    {"ABC", "abc", false, 0},
        {"ABC", "abc", true, -1},      {"abc", "abcd", true, -1}, {"abc", "abc", true, 0},
        {"a10b2", "a10b10", true, -1},
    };
    auto sign = [](int32 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(ConstString::naturalCompare8(c.a, c.b, c.caseSensitive)), c.sign) << c.a << " " << c.b;
        std::u16string a(c.a, c.a + std::strlen(c.a));
        std::u16string b(c.b, c.b + std::strlen(c.b));
        EXPECT_EQ(sign(ConstString::naturalCompare16(a.c_str(), b.c_str(), c.caseSensitive)), c.sign)
            << c.a << " " << c.b;
        // Through the member, with mixed widths.
        EXPECT_EQ(sign(String(c.a).naturalCompare(String(b.c_str()), c.caseSensitive ? 0 : 1)), c.sign);
    }
    EXPECT_LT(ConstString::naturalCompare8(nullptr, "a"), 0);
    EXPECT_GT(ConstString::naturalCompare8("a", nullptr), 0);
    EXPECT_EQ(ConstString::naturalCompare8(nullptr, nullptr), 0);
    EXPECT_EQ(String("a").naturalCompare(ConstString("")), 1);
    EXPECT_EQ(String().naturalCompare(ConstString("")), 0);
    EXPECT_EQ(String().naturalCompare(ConstString("a")), -1);
    // The difference itself is the result.
    EXPECT_EQ(ConstString::naturalCompare8("a", "c"), 'a' - 'c');
    // Bytes above 0x7F compare as negative values.
    EXPECT_LT(ConstString::naturalCompare8("\xE9", "a"), 0);
}

TEST(StringQuery, ViewsAndExtract)
{
    String s("Hello world");
    ConstString tail(s, 6);
    EXPECT_EQ(tail.length(), 5);
    EXPECT_STREQ(tail.text8(), "world");
    ConstString beyond(s, 99); // no further than the end
    EXPECT_EQ(beyond.length(), 0);

    String part;
    EXPECT_TRUE(s.extract(part, 6, 3));
    EXPECT_STREQ(part.text8(), "wor");
    EXPECT_TRUE(s.extract(part, 6, 99));
    EXPECT_STREQ(part.text8(), "world");
    EXPECT_FALSE(s.extract(part, 11));
    EXPECT_FALSE(s.extract(part, -1));
    EXPECT_TRUE(s.extract(s, 0, 5)); // into itself
    EXPECT_STREQ(s.text8(), "Hello");

    String wide(u"wide text");
    EXPECT_TRUE(wide.extract(part, 5));
    EXPECT_TRUE(part.isWide());
}

TEST(StringQuery, LengthPrefixed)
{
    uint8 buffer[257];
    std::memset(buffer, 0xAA, sizeof(buffer));
    String(std::string(300, 'x').c_str()).toLengthPrefixedString(buffer);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[255], 'x');
    EXPECT_EQ(buffer[256], 'x'); // the character after the 255

    std::memset(buffer, 0xAA, sizeof(buffer));
    String(u"ab\u00E9").toLengthPrefixedString(buffer);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 3), "ab\xE9");
    EXPECT_EQ(buffer[4], 0);

    String().toLengthPrefixedString(buffer);
    EXPECT_EQ(buffer[0], 0);
}

TEST(StringScan, WorkedExamples)
{
    DecimalCommaLocale locale;
    int64 value = 0;
    EXPECT_FALSE(String::scanInt64_8("x=-15;", value, false));
    EXPECT_TRUE(String::scanInt64_8("x=-15;", value, true));
    EXPECT_EQ(value, -15);

    int32 low = 99;
    EXPECT_TRUE(String("4294967297").scanInt32(low));
    EXPECT_EQ(low, 1);
    EXPECT_FALSE(String("none").scanInt32(low));
    EXPECT_EQ(low, 1); // untouched on failure
}

TEST(StringScan, Table)
{
    struct Case
    {
        const char* text;
        int32 offset;
        bool scanToEnd;
        bool ok;
        int64 value;
    };
    const Case cases[] = {
        {"  42", 0, false, true, 42},
        {"+7x", 0, false, true, 7},
        {"abc12", 0, false, false, 0},
        {"abc12", 0, true, true, 12},
        {"abc12", 4, false, true, 2},
        {"abc12", 5, true, false, 0},
        {"-", 0, true, false, 0},
        {"", 0, true, false, 0},
        {"1,5", 0, false, true, 1},
        {"99999999999999999999", 0, false, true, INT64_MAX},
        {"-99999999999999999999", 0, false, true, INT64_MIN},
    };
    for (const Case& c : cases) {
        for (bool wide : {false, true}) {
            String s = wide ? wideString(c.text) : narrowString(c.text);
            int64 value = -12345;
            EXPECT_EQ(s.scanInt64(value, c.offset, c.scanToEnd), c.ok) << c.text << " wide " << wide;
            EXPECT_EQ(value, c.ok ? c.value : -12345) << c.text << " wide " << wide;
        }
    }
    uint64 unsignedValue = 0;
    EXPECT_TRUE(String("-1").scanUInt64(unsignedValue)); // strtoull wraps a minus, as sscanf does
    EXPECT_EQ(unsignedValue, UINT64_MAX);
    uint32 low = 0;
    EXPECT_TRUE(String(u"id 4294967298").scanUInt32(low));
    EXPECT_EQ(low, 2u);

    uint8 byte = 0;
    EXPECT_TRUE(String("0x1F").scanHex(byte));
    EXPECT_EQ(byte, 0x1F);
    EXPECT_TRUE(String("ABCD").scanHex(byte)); // the lowest byte
    EXPECT_EQ(byte, 0xCD);
    EXPECT_TRUE(String::scanHex_16(u"zz7f", byte, true));
    EXPECT_EQ(byte, 0x7F);
    EXPECT_FALSE(String::scanHex_16(u"", byte, true));
    int64 untouched = 3;
    EXPECT_FALSE(String::scanInt64_16(nullptr, untouched, true));
    EXPECT_EQ(untouched, 3);
}

namespace {

struct Recorder : IStringReceiver, IStringResult
{
    std::string narrow;
    std::u16string wide;
    bool answersWide = true;
    int references = 1;

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (answersWide && iidEqual(iid, IStringReceiver::iid)) {
            ++references;
            *obj = static_cast<IStringReceiver*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return static_cast<uint32>(++references); }
    uint32 release() override { return static_cast<uint32>(--references); }
    void setText8(const char8* text) override { narrow = text; }
    void setText16(const char16* text) override { wide = text; }
    void setText(const char8* text) override { narrow = text; }
};

} // namespace

TEST(StringConversion, TaggedValuesAndReceivers)
{
    String wide(u"w\u00E9");
    FTaggedValue value;
    wide.toVariant(value);
    EXPECT_EQ(value.kind, FTaggedValue::kText16);
    EXPECT_EQ(value.text16, wide.rawBuffer());
    ConstString view(value);
    EXPECT_TRUE(view.isWide());
    EXPECT_EQ(view.length(), 2);

    value.kind = FTaggedValue::kInteger;
    value.intValue = 5;
    ConstString none(value);
    EXPECT_EQ(none.length(), 0);
    EXPECT_FALSE(none.isWide());

    String().toVariant(value); // the own pointer, null for an empty string
    EXPECT_EQ(value.text16, nullptr);
    ConstString constant;
    constant.toVariant(value); // through the text accessors: a constant empty text
    EXPECT_NE(value.text8, nullptr);
    value.empty();

    Recorder recorder;
    String("eight").writeToReceiver(&recorder);
    EXPECT_EQ(recorder.narrow, "eight");
    wide.writeToReceiver(&recorder);
    EXPECT_EQ(recorder.wide, u"w\u00E9");

    recorder.wide.clear();
    wide.writeToResultReceiver(&recorder);
    EXPECT_EQ(recorder.wide, u"w\u00E9");
    EXPECT_EQ(recorder.references, 1); // the queried interface was released
    recorder.answersWide = false;
    wide.writeToResultReceiver(&recorder);
    EXPECT_EQ(recorder.narrow, "w\xE9");
}
