// The editing members of String the host extension carries: appending, replacing, removing,
// character sets, trimming, formatting, numbered names, tagged values and ownership.
#include "extension/base/FTaggedValue.h"
#include "extension/base/StringAttributes.h"
#include "sdk/strings/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace Korvat;

namespace {

std::string narrow(const String& s)
{
    EXPECT_FALSE(s.isWide());
    return std::string(static_cast<const char*>(s.rawBuffer() ? s.rawBuffer() : ""),
                       static_cast<size_t>(s.length()));
}

std::u16string wide(const String& s)
{
    EXPECT_TRUE(s.isWide());
    return std::u16string(static_cast<const char16*>(s.rawBuffer() ? s.rawBuffer() : u""),
                          static_cast<size_t>(s.length()));
}

// The stored length matches the terminated text: no spare characters, no lost terminator.
void expectConsistent(const String& s)
{
    if (!s.rawBuffer()) {
        EXPECT_EQ(s.length(), 0);
    } else if (s.isWide()) {
        EXPECT_EQ(std::u16string(static_cast<const char16*>(s.rawBuffer())).size(),
                  static_cast<size_t>(s.length()));
    } else {
        EXPECT_EQ(std::strlen(static_cast<const char*>(s.rawBuffer())), static_cast<size_t>(s.length()));
    }
}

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

TEST(StringEdit, Append)
{
    String s("abc");
    s.append8(static_cast<const char8*>(s.rawBuffer())); // its own buffer: nothing
    EXPECT_EQ(narrow(s), "abc");
    s.append8(static_cast<const char8*>(s.rawBuffer()) + 1); // part of it: copied before it moves
    EXPECT_EQ(narrow(s), "abcbc");

    String empty;
    empty.append8("abc", 2);
    EXPECT_EQ(narrow(empty), "ab"); // an empty wide string takes the 8-bit text

    String x(u"x");
    x.append8("abc", 2);
    EXPECT_EQ(wide(x), u"xab");

    String n("n");
    n.append16(u"\u00E9t\u00E9", 2);
    EXPECT_EQ(wide(n), u"n\u00E9t"); // a 16-bit argument widens the string

    String chars("a");
    chars.appendChars8('-', 3).appendChars16(u'\u2014', 1).appendChars8('z', 0).appendChars8(0, 4);
    EXPECT_EQ(wide(chars), u"a---\u2014");
    String s2(u"base/");
    s2.appendString(ConstString("x/y"), 1).appendString(String(u"zz"));
    EXPECT_EQ(wide(s2), u"base/xzz");
    expectConsistent(s2);
}

TEST(StringEdit, BuildsThePresetFolder)
{
    String folder("Presets/VST Presets/");
    folder.append8("Zelvane Corporation").append8("/").append8("LX62-Sonaris HALL");
    EXPECT_EQ(narrow(folder), "Presets/VST Presets/Zelvane Corporation/LX62-Sonaris HALL");
}

TEST(StringEdit, InsertAndReplace)
{
    struct Case
    {
        const char* start;
        int32 index;
        int32 count;
        const char* text;
        int32 n;
        const char* result;
    };
    const Case replaces[] = {
        {"abc", 1, 0, "zz", -1, "abc"}, {"abc", 1, 1, "zz", -1, "azzc"},  {"abc", 1, -1, "Q", -1, "aQ"},
        {"abc", 1, 99, "Q", -1, "aQ"},  {"abc", 0, 3, "", -1, ""},        {"abc", 4, 1, "Q", -1, "abc"},
        {"abc", -1, 1, "Q", -1, "abc"}, {"abcdef", 1, 4, "XY", 1, "aXf"}, {"abc", 3, 1, "Q", -1, "abc"},
    };
    for (const Case& c : replaces) {
        String s(c.start);
        s.replace8(c.index, c.count, c.text, c.n);
        EXPECT_EQ(narrow(s), c.result) << c.start << " " << c.index << " " << c.count;
        expectConsistent(s);
        String w(c.start);
        w.toWideString();
        w.replace8(c.index, c.count, c.text, c.n);
        std::string expected(c.result);
        EXPECT_EQ(wide(w), std::u16string(expected.begin(), expected.end()));
    }
    EXPECT_EQ(narrow(String("abc").replace8(1, 1, nullptr)), "abc");

    const Case inserts[] = {
        {"abc", 0, 0, "X", -1, "Xabc"}, {"abc", 3, 0, "XY", 1, "abcX"}, {"abc", 4, 0, "X", -1, "abc"},
        {"abc", 1, 0, "", -1, "abc"},   {"", 0, 0, "new", -1, "new"},   {"abc", -2, 0, "X", -1, "abc"},
    };
    for (const Case& c : inserts) {
        String s(c.start);
        s.insertAt8(c.index, c.text, c.n);
        EXPECT_EQ(narrow(s), c.result) << c.start << " " << c.index;
    }
    String s("abc");
    s.insertAt16(1, u"\u00E9");
    EXPECT_EQ(wide(s), u"a\u00E9bc");
    s.replaceString(0, 1, ConstString("Z"));
    EXPECT_EQ(wide(s), u"Z\u00E9bc");
    // An argument taken from the string itself.
    String self("abcdef");
    self.insertAtString(3, ConstString(self, 1));
    EXPECT_EQ(narrow(self), "abcbcdefdef");
}

TEST(StringEdit, ReplaceAllAndRemove)
{
    String banana("banana");
    EXPECT_EQ(banana.replaceAll8("a", "aa", true), 3);
    EXPECT_EQ(narrow(banana), "baanaanaa"); // the search resumes after each replacement
    String once("banana");
    EXPECT_EQ(once.replaceAll8("an", "AN", false), 1);
    EXPECT_EQ(narrow(once), "bANana");
    String w(u"banana");
    EXPECT_EQ(w.replaceAll8("na", "", true), 2);
    EXPECT_EQ(wide(w), u"ba");
    String none("abc");
    EXPECT_EQ(none.replaceAll8("", "x", true), 0);
    EXPECT_EQ(none.replaceAll8(nullptr, "x", true), 0);
    EXPECT_EQ(none.replaceAll16(u"b", u"\u00DF", true), 1);
    EXPECT_EQ(wide(none), u"a\u00DFc");

    String sub("aabbab");
    EXPECT_TRUE(sub.removeSubString(ConstString("ab")));
    EXPECT_EQ(narrow(sub), ""); // "aabbab" -> "abab" ... until none is left
    EXPECT_FALSE(String("abc").removeSubString(ConstString("x")));

    struct Case
    {
        int32 index;
        int32 n;
        const char* result;
    };
    const Case removes[] = {{2, -1, "ab"},    {9, 1, "abcdef"},  {0, 2, "cdef"}, {4, 9, "abcd"},
                            {2, 0, "abcdef"}, {-1, 2, "abcdef"}, {0, 6, ""}};
    for (const Case& c : removes) {
        String s("abcdef");
        s.remove(c.index, c.n);
        EXPECT_EQ(narrow(s), c.result) << c.index << " " << c.n;
        expectConsistent(s);
    }
}

TEST(StringEdit, SetChar)
{
    String s("ab");
    EXPECT_TRUE(s.setChar8(5, 'x'));
    EXPECT_EQ(narrow(s), "ab   x");
    String t("abc");
    EXPECT_TRUE(t.setChar8(1, 0));
    EXPECT_EQ(narrow(t), "a");
    expectConsistent(t);
    String u3("abc");
    EXPECT_TRUE(u3.setChar8(5, 0));
    EXPECT_EQ(narrow(u3), "abc  ");
    EXPECT_TRUE(u3.setChar8(5, 0)); // at the length: nothing
    EXPECT_FALSE(u3.setChar8(-1, 'x'));
    String w(u"ab");
    EXPECT_TRUE(w.setChar8(0, '\x80'));
    EXPECT_EQ(wide(w), u"\u20ACb"); // the euro sign of the code page
}

TEST(StringEdit, CharacterSets)
{
    String s("abc");
    EXPECT_TRUE(s.replaceChars8("ab", 0));
    EXPECT_EQ(narrow(s), "  c");
    EXPECT_FALSE(s.replaceChars8("xyz", '-'));
    EXPECT_FALSE(String().replaceChars8("a", '-'));

    String two("abc");
    EXPECT_FALSE(two.replaceChars16(u"ab", u'-')); // more than one character on an 8-bit string
    EXPECT_EQ(narrow(two), "abc");
    EXPECT_TRUE(two.replaceChars16(u"b", u'-'));
    EXPECT_EQ(narrow(two), "a-c");
    EXPECT_FALSE(two.replaceChars16(u"a", u'\u4E2D')); // a replacement the code page lacks
    EXPECT_EQ(narrow(two), "a-c");

    String w(u"a\u00E9b");
    EXPECT_TRUE(w.replaceChars8("\xE9", '_'));
    EXPECT_EQ(wide(w), u"a_b");

    String r("a-b_c-");
    EXPECT_TRUE(r.removeChars8("-_"));
    EXPECT_EQ(narrow(r), "abc");
    expectConsistent(r);
    EXPECT_TRUE(r.removeChars8(nullptr));
    String rw(u"x\u00E9y");
    EXPECT_TRUE(rw.removeChars8("\xE9"));
    EXPECT_EQ(wide(rw), u"xy");
    String rn("a?b");
    EXPECT_FALSE(rn.removeChars16(u"\u4E2D")); // not turned into '?'
    EXPECT_EQ(narrow(rn), "a?b");
}

TEST(StringEdit, TrimAndGroups)
{
    struct Case
    {
        const char* text;
        int32 group;
        bool trimmed;
        const char* afterTrim;
        const char* afterRemove;
    };
    const Case cases[] = {
        {"  a b  ", 0, true, "a b", "ab"},
        {"--a1--", 1, true, "a1", "a1"},
        {"1a-b2", 2, true, "a-b", "ab"},
        {"abc", 0, false, "abc", "abc"},
        {"   ", 0, true, "", ""},
        {"ab", 7, false, "ab", "ab"},
        {"\t\xA0x\xA0", 0, true, "\xA0x\xA0", "\xA0x\xA0"}, // 0xA0 is no 8-bit space
    };
    for (const Case& c : cases) {
        String trimmed(c.text);
        EXPECT_EQ(trimmed.trim(c.group), c.trimmed) << c.text;
        EXPECT_EQ(narrow(trimmed), c.afterTrim) << c.text;
        expectConsistent(trimmed);
        String removed(c.text);
        removed.removeChars(c.group);
        EXPECT_EQ(narrow(removed), c.afterRemove) << c.text;
    }
    EXPECT_FALSE(String().trim(0));
    String w(u"\u3000\u00A0w\u00E9 x\u2003");
    EXPECT_TRUE(w.trim(0)); // Unicode white space for 16-bit strings
    EXPECT_EQ(wide(w), u"w\u00E9 x");
    EXPECT_TRUE(w.removeChars(2));
    EXPECT_EQ(wide(w), u"w\u00E9x");
}

TEST(StringEdit, CaseAndFill)
{
    String s("Ab\xC9z1");
    s.toUpper();
    EXPECT_EQ(narrow(s), "AB\xC9Z1");
    s.toLower();
    EXPECT_EQ(narrow(s), "ab\xE9z1");
    s.toUpperAt(0);
    s.toUpperAt(99);
    EXPECT_EQ(narrow(s), "Ab\xE9z1");
    String w(u"\u0436x");
    w.toUpper();
    EXPECT_EQ(wide(w), u"\u0416X");

    String f;
    f.fill8('x', 3);
    EXPECT_EQ(narrow(f), "xxx");
    f.fill16(u'\u00E9', 2);
    EXPECT_EQ(wide(f), u"\u00E9\u00E9");
    f.fill8('y', 0);
    EXPECT_EQ(f.rawBuffer(), nullptr);
    f.fill8('y', -3);
    EXPECT_EQ(f.length(), 0);
}

TEST(StringFormat, NumbersWithoutTheLocale)
{
    DecimalCommaLocale locale;
    struct Case
    {
        double value;
        const char* text;
    };
    const Case floats[] = {{2.5, "2.5"},   {3.0, "3.0"},     {0.125, "0.125"}, {1.0, "1.0"},
                           {-0.5, "-0.5"}, {100.0, "100.0"}, {1e-7, "0.0"},    {1234.5678, "1234.5678"}};
    for (const Case& c : floats) {
        String s("");
        EXPECT_EQ(narrow(s.printFloat(c.value)), c.text) << c.value;
        String w;
        std::string expected(c.text);
        EXPECT_EQ(wide(w.printFloat(c.value)), std::u16string(expected.begin(), expected.end()));
    }
    String i("");
    EXPECT_EQ(narrow(i.printInt64(-9223372036854775807LL - 1)), "-9223372036854775808");
    String iw;
    EXPECT_EQ(wide(iw.printInt64(42)), u"42");

    String p;
    p.printf16(u"%s=%5.2f", u"gain", 2.25);
    EXPECT_EQ(wide(p), u"gain= 2.25");
}

TEST(StringFormat, LongOutputIsCut)
{
    String w;
    w.printf16(u"%5000d", 1);
    EXPECT_EQ(w.length(), String::kPrintfLimit);
    expectConsistent(w);
    String n("");
    n.printf("%6000s", "x");
    EXPECT_EQ(n.length(), String::kPrintfLimit);
}

TEST(StringFormat, IncrementTrailingNumber)
{
    struct Case
    {
        const char* start;
        uint32 width;
        char16 separator;
        int32 minNumber;
        bool applyOnlyFormat;
        const char* result;
    };
    const Case cases[] = {
        {"Track", 0, u' ', 1, false, "Track 1"},
        {"Track 1", 0, u' ', 1, false, "Track 2"},
        {"Take09", 2, 0, 1, false, "Take10"},
        {"Take9", 3, 0, 1, true, "Take009"},
        {"Take", 0, 0, 5, false, "Take5"},
        {"Mix 3", 0, u' ', 10, false, "Mix 10"},
        {"42", 0, u' ', 1, false, "43"},
        {"v_7", 2, u'_', 1, false, "v_08"},
        {"Take4294967295", 0, 0, 1, false, "Take4294967296"},
        {"x9223372036854775807", 0, 0, 1, false, "x9223372036854775807"},
    };
    for (const Case& c : cases) {
        String s(c.start);
        EXPECT_TRUE(s.incrementTrailingNumber(c.width, c.separator, c.minNumber, c.applyOnlyFormat));
        EXPECT_EQ(narrow(s), c.result) << c.start;
    }
    String w(u"Sz\u00E9ne");
    EXPECT_TRUE(w.incrementTrailingNumber(0, u'\u2014', 1, false));
    EXPECT_EQ(wide(w), u"Sz\u00E9ne\u20141");
    String n("Scene");
    EXPECT_TRUE(n.incrementTrailingNumber(0, u'\u4E2D', 1, false)); // a separator beyond the code page
    EXPECT_EQ(wide(n), u"Scene\u4E2D1");
    String s("Take1");
    EXPECT_FALSE(s.incrementTrailingNumber(33, u' ', 1, false));
    EXPECT_EQ(narrow(s), "Take1");
}

namespace {

// An attribute list with the host's set/get pair.
struct Attributes
{
    std::map<std::string, std::u16string> values;
    int32 failWith = 0;

    int32 set(const char8* key, const FTaggedValue& value)
    {
        if (failWith) {
            return failWith;
        }
        values[key] = value.type() == FTaggedValue::kText16 ? std::u16string(value.text16)
                                                            : String(value.text8).text16();
        return 0;
    }
    int32 get(const char8* key, FTaggedValue& value)
    {
        auto found = values.find(key);
        if (found == values.end()) {
            return 1;
        }
        auto* copy = static_cast<char16*>(std::malloc((found->second.size() + 1) * sizeof(char16)));
        std::memcpy(copy, found->second.c_str(), (found->second.size() + 1) * sizeof(char16));
        value.kind = FTaggedValue::kText16 | FTaggedValue::kOwner;
        value.text16 = copy;
        return 0;
    }
};

} // namespace

TEST(StringVariant, FromAndToTaggedValues)
{
    FTaggedValue value;
    value.kind = FTaggedValue::kInteger;
    value.intValue = -12;
    String fromInteger(value);
    EXPECT_EQ(wide(fromInteger), u"-12"); // numbers print as 16-bit text
    value.kind = FTaggedValue::kFloat;
    value.floatValue = 0.25;
    EXPECT_EQ(wide(String(value)), u"0.25");
    value.kind = FTaggedValue::kText8;
    value.text8 = "eight";
    EXPECT_EQ(narrow(String(value)), "eight");

    String s("full");
    FTaggedValue emptyValue;
    EXPECT_FALSE(s.fromVariant(emptyValue));
    EXPECT_EQ(s.length(), 0);

    String passed(u"owned");
    const void* buffer = passed.rawBuffer();
    FTaggedValue out;
    passed.passToVariant(out);
    EXPECT_EQ(out.kind, FTaggedValue::kText16 | FTaggedValue::kOwner);
    EXPECT_EQ(out.text16, buffer);
    EXPECT_EQ(passed.rawBuffer(), nullptr);
    EXPECT_TRUE(passed.isWide());
    out.empty(); // frees the text (checked by the sanitizer builds)
    EXPECT_EQ(out.kind, 0);
    EXPECT_EQ(out.raw, 0u);

    String nothing("");
    nothing.passToVariant(out);
    EXPECT_EQ(out.kind, FTaggedValue::kText8);
    EXPECT_STREQ(out.text8, "");

    Attributes list;
    EXPECT_TRUE(String(u"Setup").writeToAttributes(&list, "WindowName"));
    String read;
    EXPECT_TRUE(read.fromAttributes(&list, "WindowName"));
    EXPECT_EQ(wide(read), u"Setup");
    EXPECT_FALSE(read.fromAttributes(&list, "Missing"));
    list.failWith = 3;
    EXPECT_FALSE(String("x").writeToAttributes(&list, "k"));
}

TEST(StringOwnership, SwapTakePassAndBuffers)
{
    String a("narrow");
    String b(u"wide");
    a.swapContent(b);
    EXPECT_EQ(wide(a), u"wide");
    EXPECT_EQ(narrow(b), "narrow");
    a.take(b);
    EXPECT_EQ(narrow(a), "narrow");
    EXPECT_EQ(b.rawBuffer(), nullptr);
    EXPECT_EQ(b.length(), 0);
    a.take(a); // itself: nothing
    EXPECT_EQ(narrow(a), "narrow");

    void* buffer = a.pass();
    EXPECT_EQ(a.rawBuffer(), nullptr);
    String c;
    c.takeBuffer(buffer, false);
    EXPECT_EQ(narrow(c), "narrow");

    const uint8 prefixed[] = {3, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(narrow(c.fromLengthPrefixedString(prefixed)), "abc");
    const uint8 cut[] = {5, 'a', 0, 'c', 'd', 'e'};
    EXPECT_EQ(narrow(c.fromLengthPrefixedString(cut)), "a");
}

TEST(StringConversion, Utf8AndNormalization)
{
    String s;
    s.fromUTF8("gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(wide(s), u"gr\u00FC\u00DF");
    s.fromUTF8("bad \xC3\x28 byte");
    EXPECT_EQ(narrow(s), "bad \xC3\x28 byte"); // invalid UTF-8 stays as the raw bytes
    s.fromUTF8("\xED\xA0\x80");                // an encoded surrogate is invalid too
    EXPECT_FALSE(s.isWide());

    String decomposed(u"cafe\u0301 A\u030A\u0301");
    EXPECT_TRUE(decomposed.normalize(0));
    EXPECT_EQ(wide(decomposed), u"caf\u00E9 \u01FA"); // A ring acute composes step by step
    expectConsistent(decomposed);
    EXPECT_TRUE(decomposed.normalize(0)); // already composed
    EXPECT_FALSE(decomposed.normalize(2));
    EXPECT_FALSE(String("narrow").normalize(0));
    EXPECT_TRUE(String().normalize(5)); // a wide string without text
}
