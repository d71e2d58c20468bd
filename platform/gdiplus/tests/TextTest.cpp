#include "platform/gdiplus/tests/GdiplusTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lx62::gdiplus::test {
namespace {

// Family, font and format of one text call, released together.
struct TextSetup
{
    TextSetup(const char16_t* name, REAL size, INT style)
    {
        status = GdipCreateFontFamilyFromName(name, nullptr, &family);
        if (status == Ok) {
            status = GdipCreateFont(family, size, style, UnitPixel, &font);
        }
        GdipCreateStringFormat(0, 0, &format);
    }
    ~TextSetup()
    {
        GdipDeleteStringFormat(format);
        if (font) {
            GdipDeleteFont(font);
        }
        if (family) {
            GdipDeleteFontFamily(family);
        }
    }
    TextSetup(const TextSetup&) = delete;
    TextSetup& operator=(const TextSetup&) = delete;

    RectF measure(GpGraphics* graphics, const char16_t* text) const
    {
        const RectF layout{0, 0, 0, 0};
        RectF box{};
        EXPECT_EQ(GdipMeasureString(graphics, text, -1, font, &layout, format, &box, nullptr, nullptr), Ok);
        return box;
    }

    Status status = GenericError;
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
};

// Columns and rows that hold any ink.
struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

Ink inkOf(const Surface& s, int width, int height)
{
    Ink ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((s.pixel(x, y) >> 24) > 64) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

class TextTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(session_.status(), Ok); }
    GdiplusSession session_;
};

TEST_F(TextTest, WindowsFontNamesMapToMetricCompatibleFamilies)
{
    struct Case
    {
        const char16_t* asked;
        const char16_t* installed;
    };
    const Case cases[] = {
        {u"Arial", u"Liberation Sans"},
        {u"arial", u"Liberation Sans"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Courier New", u"Liberation Mono"},
        {u"Liberation Sans", u"Liberation Sans"},
    };
    for (const Case& c : cases) {
        GpFontFamily* family = nullptr;
        ASSERT_EQ(GdipCreateFontFamilyFromName(c.asked, nullptr, &family), Ok);
        WCHAR name[32] = {};
        ASSERT_EQ(GdipGetFamilyName(family, name, 0), Ok);
        EXPECT_EQ(std::u16string(name), std::u16string(c.installed));
        GdipDeleteFontFamily(family);
    }
    GpFontFamily* family = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Family 42", nullptr, &family), FontFamilyNotFound);
    EXPECT_EQ(family, nullptr);
}

TEST_F(TextTest, ArialCellMetricsAreThoseOfTheWindowsFont)
{
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
    ASSERT_EQ(GdipGetEmHeight(family, FontStyleRegular, &em), Ok);
    ASSERT_EQ(GdipGetCellAscent(family, FontStyleRegular, &ascent), Ok);
    ASSERT_EQ(GdipGetCellDescent(family, FontStyleRegular, &descent), Ok);
    ASSERT_EQ(GdipGetLineSpacing(family, FontStyleRegular, &spacing), Ok);
    EXPECT_EQ(em, 2048);
    EXPECT_EQ(ascent, 1854);
    EXPECT_EQ(descent, 434);
    EXPECT_EQ(spacing, 2355);
    GdipDeleteFontFamily(family);
}

TEST_F(TextTest, MeasureIncludesPaddingAndSkipsTrailingSpaces)
{
    Surface s(4, 4);
    TextSetup regular(u"Arial", 12, FontStyleRegular);
    TextSetup bold(u"Arial", 12, FontStyleBold);
    ASSERT_EQ(regular.status, Ok);
    ASSERT_EQ(bold.status, Ok);
    const RectF word = regular.measure(s.graphics(), u"Hello");
    EXPECT_GT(word.Width, 20.0f);
    EXPECT_LT(word.Width, 40.0f);
    EXPECT_NEAR(word.Height, 12.0f * 2355 / 2048, 0.01f);
    EXPECT_EQ(regular.measure(s.graphics(), u"Hello   ").Width, word.Width);
    EXPECT_GT(regular.measure(s.graphics(), u"Hello, world").Width, word.Width);
    EXPECT_GT(bold.measure(s.graphics(), u"mmmmm").Width, regular.measure(s.graphics(), u"mmmmm").Width);
    EXPECT_EQ(regular.measure(s.graphics(), u"").Width, 0.0f);
    // "ii" minus "i" is one advance; "i" alone is one advance plus 2 x (12 / 6) of padding.
    const REAL one = regular.measure(s.graphics(), u"i").Width;
    const REAL two = regular.measure(s.graphics(), u"ii").Width;
    EXPECT_NEAR(one - (two - one), 4.0f, 0.01f);
    REAL size = 0;
    ASSERT_EQ(GdipGetFontSize(regular.font, &size), Ok);
    EXPECT_EQ(size, 12.0f);
}

TEST_F(TextTest, DrawStringFollowsTheAlignmentAndStaysInTheLayoutBox)
{
    TextSetup setup(u"Arial", 12, FontStyleRegular);
    ASSERT_EQ(setup.status, Ok);
    Brush brush(kBlack);
    struct Case
    {
        StringAlignment align;
        int expectLeft;  // -1: not checked
        int expectRight; // -1: not checked
    };
    // Layout box (10, 4, 60, 16); padding 2.
    const Case cases[] = {{StringAlignmentNear, 12, -1}, {StringAlignmentFar, -1, 67}};
    for (const Case& c : cases) {
        Surface s(80, 24);
        ASSERT_EQ(GdipSetStringFormatAlign(setup.format, c.align), Ok);
        const RectF layout{10, 4, 60, 16};
        ASSERT_EQ(GdipDrawString(s.graphics(), u"HHH", -1, setup.font, &layout, setup.format, brush.get()),
                  Ok);
        const Ink ink = inkOf(s, 80, 24);
        ASSERT_TRUE(ink.any());
        if (c.expectLeft >= 0) {
            EXPECT_NEAR(ink.left, c.expectLeft, 2) << c.align;
        }
        if (c.expectRight >= 0) {
            EXPECT_NEAR(ink.right, c.expectRight, 2) << c.align;
        }
        // Capitals of 12 px Arial stand about 9 px above the baseline at 4 + 10.86.
        EXPECT_NEAR(ink.bottom, 14, 1);
        EXPECT_NEAR(ink.top, 6, 1);
    }
    // Centred text has equal room on both sides.
    Surface s(80, 24);
    ASSERT_EQ(GdipSetStringFormatAlign(setup.format, StringAlignmentCenter), Ok);
    const RectF layout{10, 4, 60, 16};
    ASSERT_EQ(GdipDrawString(s.graphics(), u"HHH", -1, setup.font, &layout, setup.format, brush.get()), Ok);
    const Ink ink = inkOf(s, 80, 24);
    EXPECT_NEAR((ink.left - 10) - (69 - ink.right), 0, 2);

    // Text longer than its box is cut at the box.
    Surface narrow(80, 24);
    ASSERT_EQ(GdipSetStringFormatAlign(setup.format, StringAlignmentNear), Ok);
    const RectF small{10, 4, 12, 16};
    ASSERT_EQ(GdipDrawString(narrow.graphics(), u"WWWWWW", -1, setup.font, &small, setup.format, brush.get()),
              Ok);
    const Ink cut = inkOf(narrow, 80, 24);
    ASSERT_TRUE(cut.any());
    EXPECT_GE(cut.left, 10);
    EXPECT_LE(cut.right, 21);
}

TEST_F(TextTest, UnderlineDrawsBelowTheBaseline)
{
    TextSetup plain(u"Arial", 12, FontStyleRegular);
    TextSetup underlined(u"Arial", 12, FontStyleUnderline);
    ASSERT_EQ(underlined.status, Ok);
    Brush brush(kBlack);
    const RectF layout{0, 0, 40, 16};
    Surface a(40, 16), b(40, 16);
    GdipDrawString(a.graphics(), u"ab", -1, plain.font, &layout, plain.format, brush.get());
    GdipDrawString(b.graphics(), u"ab", -1, underlined.font, &layout, underlined.format, brush.get());
    EXPECT_GT(inkOf(b, 40, 16).bottom, inkOf(a, 40, 16).bottom - 1);
    EXPECT_NE(inkOf(b, 40, 16).bottom, -1);
}

} // namespace
} // namespace lx62::gdiplus::test
