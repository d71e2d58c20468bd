#include "sdk/strings/String.h"
#include "sdk/strings/ConstStringTable.h"
#include "sdk/vst/Utf16Buffer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace Korvat;
using Korvat::Vst::Utf16Buffer;

namespace {

std::u16string wide(const String& s)
{
    return std::u16string(s.text16(), static_cast<size_t>(s.length()));
}

// Runs a test body under a decimal-comma locale when the system has one.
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

} // namespace

TEST(String, ConstructionWidths)
{
    EXPECT_TRUE(String().isWide());
    EXPECT_EQ(String().length(), 0);
    EXPECT_FALSE(String("abc").isWide());
    EXPECT_EQ(String("abcdef", 3).length(), 3);
    EXPECT_EQ(String(u"abc").length(), 3);
    EXPECT_EQ(String(static_cast<const char8*>(nullptr)).length(), 0);
    ConstString view("xyz");
    String copy(view);
    EXPECT_FALSE(copy.isWide());
    EXPECT_STREQ(copy.text8(), "xyz");
}

TEST(String, Comparisons)
{
    struct Case
    {
        const char* a;
        const char16_t* b; // compared once narrow and once wide
        int32 count;
        bool ignoreCase;
        int sign;
    };
    const Case cases[] = {
        {"", u"x", -1, false, -1},       {"x", u"", -1, false, 1},
        {"", u"", -1, false, 0},         {"abc", u"abc", -1, false, 0},
        {"abc", u"abd", -1, false, -1},  {"abd", u"abc", -1, false, 1},
        {"abc", u"abcd", -1, false, -1}, {"abcd", u"abc", 3, false, 0},
        {"ABC", u"abc", -1, true, 0},    {"ABC", u"abc", -1, false, -1},
        {"abc", u"xyz", 0, false, 0},    {"\xC9t\xE9", u"\u00E9t\u00E9", -1, true, -1},
    };
    for (const Case& c : cases) {
        String a(c.a);
        String narrowB(String(c.b).text8());
        String wideB(c.b);
        auto sign = [](int32 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        EXPECT_EQ(sign(a.compare(narrowB, c.count, c.ignoreCase)), c.sign) << c.a << " narrow";
        EXPECT_EQ(sign(a.compare(wideB, c.count, c.ignoreCase)), c.sign) << c.a << " mixed";
        String wideA(c.a);
        wideA.toWideString();
        EXPECT_EQ(sign(wideA.compare(wideB, c.count, c.ignoreCase)), c.sign) << c.a << " wide";
    }
}

TEST(String, CompareAt)
{
    String s("gain 1,5 dB");
    EXPECT_EQ(s.compareAt(5, ConstString("1,5"), 3), 0);
    EXPECT_EQ(s.compareAt(20, ConstString("x")), -1);
    EXPECT_EQ(s.compareAt(11, ConstString("x")), -1);
    EXPECT_EQ(s.compareAt(20, ConstString("")), 1);
    EXPECT_EQ(s.compareAt(0, ConstString(u"gain"), 4), 0);
}

TEST(String, SetChar16GrowsWithBlanksAndEndsAtZero)
{
    String s("abc");
    EXPECT_TRUE(s.setChar16(5, 0));
    EXPECT_EQ(s.length(), 5);
    EXPECT_STREQ(s.text8(), "abc  ");
    EXPECT_TRUE(s.setChar16(6, u'x'));
    EXPECT_STREQ(s.text8(), "abc   x");
    EXPECT_TRUE(s.setChar16(1, 0));
    EXPECT_STREQ(s.text8(), "a");
    EXPECT_TRUE(s.setChar16(1, 0)); // at the length: nothing changes
    EXPECT_FALSE(s.setChar16(-1, u'x'));
    EXPECT_TRUE(s.setChar16(0, u'\u20AC')); // the euro sign is one byte in the code page
    EXPECT_EQ(static_cast<unsigned char>(s.charAt8(0)), 0x80);

    String w(u"ab");
    EXPECT_TRUE(w.setChar16(3, u'\u4E2D'));
    EXPECT_EQ(wide(w), u"ab \u4E2D");
}

TEST(String, ScanFloat)
{
    struct Case
    {
        const char* text;
        int32 offset;
        bool scan;
        bool found;
        double value;
    };
    const Case cases[] = {
        {"gain 1,5 dB", 5, false, true, 1.5},
        {"gain 1,5 dB", 0, true, true, 1.5},
        {"gain 1,5 dB", 0, false, false, 0},
        {"-12.25", 0, false, true, -12.25},
        {"0,75", 0, true, true, 0.75},
        {"no digits", 0, true, false, 0},
        {"1,2,3", 2, true, true, 2.3},
        {"x", 1, true, false, 0},
        {"", 0, true, false, 0},
        {"5", -1, true, false, 0},
    };
    DecimalCommaLocale locale;
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(String(c.text).scanFloat(value, c.offset, c.scan), c.found) << c.text << " @" << c.offset;
        if (c.found) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(value, -99) << c.text;
        }
    }
    double value = 0;
    EXPECT_TRUE(String(u"gain 1,5 dB").scanFloat(value, 0, true));
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST(String, PrintfIsLocaleFreeAndCutAt4095)
{
    DecimalCommaLocale locale;
    String s;
    s.printf("%4.2f|%d|%s", 2.5111, -3, "x");
    EXPECT_STREQ(s.text8(), "2.51|-3|x");
    EXPECT_FALSE(s.isWide());

    std::string exact(4095, 'a');
    s.printf("%s", exact.c_str());
    EXPECT_EQ(s.length(), 4095);
    s.printf("%s%s", exact.c_str(), "tail");
    EXPECT_EQ(s.length(), 4095);
    EXPECT_EQ(std::string(s.text8()), exact);
}

TEST(String, ReadingOneWidthConvertsTheString)
{
    String s(u"Gr\u00FC\u00DFe \u20AC");
    EXPECT_TRUE(s.isWide());
    EXPECT_STREQ(s.text8(), "Gr\xFC\xDF"
                            "e \x80");
    EXPECT_FALSE(s.isWide());
    EXPECT_EQ(s.charAt16(2), u'\u00FC');
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(s.charAt16(99), 0);
}

TEST(String, HighBytesConvertThroughTheCodePage)
{
    // 0x80-0xFF are Windows-1252 characters, not sign-extended units.
    String s("\xB0"
             "C \x80 \xB5s");
    EXPECT_EQ(wide(s), u"\u00B0C \u20AC \u00B5s");
    EXPECT_TRUE(s.toMultiByte(CodePage::kUtf8));
    EXPECT_STREQ(s.text8(), "\xC2\xB0"
                            "C \xE2\x82\xAC \xC2\xB5s");
    EXPECT_FALSE(s.toWideString(437)); // a code page these strings do not know
    EXPECT_FALSE(s.isWide());
    EXPECT_TRUE(s.toWideString(CodePage::kUtf8));
    EXPECT_EQ(wide(s), u"\u00B0C \u20AC \u00B5s");

    String unmappable(u"\u4E2D");
    EXPECT_STREQ(unmappable.text8(), "?");
}

TEST(String, EmptyStringsOnlyChangeWidth)
{
    String s("abc");
    s.setChar16(0, 0); // empty, buffer kept
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.toWideString());
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(s.text16()[0], 0);
    EXPECT_TRUE(s.toMultiByte());
    EXPECT_FALSE(s.isWide());
}

TEST(String, AssignCounts)
{
    String s;
    s.assign8("abcdef", 3);
    EXPECT_STREQ(s.text8(), "abc");
    s.assign8("xy", 10);
    EXPECT_STREQ(s.text8(), "xy");
    s.assign8("abcdef", 4, false);
    EXPECT_STREQ(s.text8(), "abcd");
    s.assign8("abcdef", -1, false); // a negative count without terminator does nothing
    EXPECT_STREQ(s.text8(), "abcd");
    s.assign8(s.text8()); // its own buffer
    EXPECT_STREQ(s.text8(), "abcd");
    s.assign8(s.text8() + 1); // inside its own buffer
    EXPECT_STREQ(s.text8(), "bcd");
    s.assign16(u"wide", 2);
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(wide(s), u"wi");
    String other(u"\u00E9t\u00E9");
    s.assign(other, 2);
    EXPECT_EQ(wide(s), u"\u00E9t");
    s.assign8("");
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.rawBuffer(), nullptr);
}

TEST(String, ResizeFillsFromTheOldLength)
{
    String s("ab");
    ASSERT_TRUE(s.resize(4, false, true));
    EXPECT_EQ(s.length(), 2); // callers set the length
    EXPECT_EQ(std::string(s.text8(), 4), "ab  ");
    ASSERT_TRUE(s.resize(0, true));
    EXPECT_TRUE(s.isWide());
    EXPECT_EQ(s.rawBuffer(), nullptr);
    EXPECT_FALSE(s.resize(-1, true));
}

TEST(String, FindNext)
{
    String s("Abcabc\xC9");
    EXPECT_EQ(s.findNext8(0, 'b'), 1);
    EXPECT_EQ(s.findNext8(2, 'b'), 4);
    EXPECT_EQ(s.findNext8(0, 'a'), 3);
    EXPECT_EQ(s.findNext8(0, 'a', true), 0);
    EXPECT_EQ(s.findNext8(-5, 'A'), 0);
    EXPECT_EQ(s.findNext8(0, 'c', false, 1), -1);
    EXPECT_EQ(s.findNext8(0, 'c', false, 2), 2);
    EXPECT_EQ(s.findNext8(0, '\xE9', true), 6);
    EXPECT_EQ(s.findNext16(0, u'\u00C9'), 6);
    EXPECT_EQ(s.findNext16(0, u'\u4E2D'), -1);
    String w(u"Abc\u00C9");
    EXPECT_EQ(w.findNext8(0, '\xE9', true), 3);
    EXPECT_EQ(w.findNext16(0, u'a', true), 0);
}

TEST(String, CopyToCutsAtTheLength)
{
    String s("abcdef");
    char8 narrow[16];
    EXPECT_EQ(s.copyTo8(narrow, 2, 3), 3);
    EXPECT_STREQ(narrow, "cde");
    EXPECT_EQ(s.copyTo8(narrow, 4, 10), 2);
    EXPECT_STREQ(narrow, "ef");
    EXPECT_EQ(s.copyTo8(narrow, 6), 0);
    EXPECT_STREQ(narrow, "");
    char16 wideOut[16];
    EXPECT_EQ(String("\xE9t\xE9").copyTo16(wideOut, 0, -1), 3);
    EXPECT_EQ(std::u16string(wideOut), u"\u00E9t\u00E9");
    EXPECT_FALSE(String("x").isWide()); // copies convert a temporary, not the string
}

TEST(String, CopiesAndMoves)
{
    String a("one");
    String b = a;
    String c = std::move(a);
    EXPECT_STREQ(b.text8(), "one");
    EXPECT_STREQ(c.text8(), "one");
    b = String(u"two");
    EXPECT_EQ(wide(b), u"two");
}

TEST(ConstString, ViewsDoNotConvert)
{
    ConstString narrow("abc");
    EXPECT_EQ(narrow.length(), 3);
    EXPECT_EQ(narrow.text16()[0], 0);
    EXPECT_EQ(narrow.charAt16(0), 0);
    EXPECT_EQ(narrow.charAt8(1), 'b');
    EXPECT_EQ(narrow.charAt8(3), 0);
    ConstString wideView(u"abc");
    EXPECT_STREQ(wideView.text8(), "");
    EXPECT_EQ(wideView.text()[2], u'c');
    ConstString none(static_cast<const char8*>(nullptr));
    EXPECT_EQ(none.rawBuffer(), nullptr);
    EXPECT_EQ(strcmp16(u"abc", u"abd") < 0, true);
    EXPECT_EQ(strncmp16(u"abc", u"abd", 2), 0);
}

TEST(ConstStringTable, CopiesPerAddressInTheCodePage)
{
    static const char8 on[] = "On";
    static const char8 otherOn[] = "On";
    static const char8 degree[] = "\xB0"
                                  "C";
    ConstStringTable* table = ConstStringTable::instance();
    const char16* first = table->getString(on);
    EXPECT_EQ(std::u16string(first), u"On");
    EXPECT_EQ(table->getString(on), first);
    EXPECT_NE(table->getString(otherOn), first);
    EXPECT_EQ(std::u16string(table->getString(degree)), u"\u00B0C");
    EXPECT_EQ(table->getChar('\x80'), u'\u20AC');
    EXPECT_EQ(table->getChar('A'), u'A');
    EXPECT_EQ(std::u16string(table->getString(nullptr)), u"");
}

TEST(Utf16Buffer, BoundedCopies)
{
    char16 field[128];
    Utf16Buffer buffer(field, 128);
    std::u16string longText(200, u'x');
    buffer.assign(longText.c_str());
    EXPECT_EQ(std::u16string(field).size(), 127u);
    EXPECT_EQ(field[127], 0);

    buffer.assign(u"abcdef", 3); // the count ends the text: no stale characters after it
    EXPECT_EQ(std::u16string(field), u"abc");

    char16 small[4];
    buffer.assign(u"hello");
    buffer.copyTo(small, 4);
    EXPECT_EQ(std::u16string(small), u"hel");

    buffer.fromAscii("\xB0"
                     "C");
    EXPECT_EQ(std::u16string(field), u"\u00B0C");
    buffer.assign(u"\u00E9\u4E2D!");
    char8 narrow[8];
    buffer.toAscii(narrow, 8);
    EXPECT_STREQ(narrow, "\xE9?!");

    Utf16Buffer none(nullptr, 10);
    none.assign(u"x"); // does nothing
}

TEST(Utf16Buffer, PrintFloatUsesAPoint)
{
    DecimalCommaLocale locale;
    char16 field[128];
    Utf16Buffer buffer(field, 128);
    buffer.printFloat(0.25, 4);
    EXPECT_EQ(std::u16string(field), u"0.2500");
    char16 tiny[4];
    Utf16Buffer(tiny, 4).printFloat(12.5, 2);
    EXPECT_EQ(std::u16string(tiny), u"12.");
}
