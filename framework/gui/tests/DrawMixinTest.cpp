// The draw mix-ins: what they ask of the canvas (recorded), and which glyphs and frames land where
// (pixel probes on the coded test artwork).
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawAsciiFont.h"
#include "framework/gui/draw/ZDrawBack.h"
#include "framework/gui/draw/ZDrawFont.h"
#include "framework/gui/draw/ZDrawKnob.h"
#include "framework/gui/draw/ZDrawText.h"
#include "framework/gui/tests/PixelCanvas.h"
#include "framework/gui/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lx62::gui::test {
namespace {

const char* const kValueMap = "0123456789 .,=/F-+kIN";

// The source points of the bitmap copies a canvas received, in order.
std::vector<ZPoint> sources(RecordingCanvas& canvas)
{
    std::vector<ZPoint> points;
    for (const Call& call : canvas.calls()) {
        if (call.op.rfind("drawBitmap", 0) == 0) {
            points.push_back(call.point);
        }
    }
    return points;
}

std::vector<ZRect> cells(RecordingCanvas& canvas)
{
    std::vector<ZRect> rects;
    for (const Call& call : canvas.calls()) {
        if (call.op.rfind("drawBitmap", 0) == 0) {
            rects.push_back(call.rect);
        }
    }
    return rects;
}

TEST(DrawBack, KindSettersSwitchTheLayerWithoutLosingItsData)
{
    RecordingCanvas canvas;
    ZDrawBack back;
    const ZRect r{0, 0, 10, 10};
    back.setBackColorAlpha(ZColor{255, 0, 0}, 128);
    back.drawBack(canvas, r);
    EXPECT_EQ(canvas.calls()[0].value, 128);
    back.setBackKindColor();
    back.drawBack(canvas, r);
    EXPECT_EQ(canvas.calls()[2].op, "setColor");
    EXPECT_EQ(canvas.calls()[2].value, 255) << "the same colour, opaque";
    EXPECT_EQ(canvas.calls()[2].color, (ZColor{255, 0, 0}));
    back.setBackKindColorAlpha();
    back.drawBack(canvas, r);
    EXPECT_EQ(canvas.calls()[4].value, 128);

    // A convenience setter leaves the fields it does not name.
    ZBitmap bitmap(new FakeBitmapImp("b", 10, 10));
    back.setBackBitmap(&bitmap, ZPoint{3, 4});
    back.setBackColor(ZColor{0, 0, 255});
    back.setBackKindBitmap();
    canvas.calls().clear();
    back.drawBack(canvas, r);
    ASSERT_EQ(canvas.calls().size(), 1u);
    EXPECT_EQ(canvas.last().op, "drawBitmapPlain");
    EXPECT_EQ(canvas.last().point, (ZPoint{3, 4}));

    // The disabled record is its own.
    back.setDisabledBackColor(ZColor{1, 1, 1});
    back.setDisabledBackKindNone();
    canvas.calls().clear();
    back.drawDisabledBack(canvas, r);
    EXPECT_TRUE(canvas.calls().empty());
    back.drawBack(canvas, r);
    EXPECT_EQ(canvas.calls().size(), 1u);
    ZBackStyle style;
    back.getDisabledBackStyle(style);
    EXPECT_EQ(style.kind, 0);
    EXPECT_EQ(style.color, (ZColor{1, 1, 1}));
}

TEST(DrawBack, NothingForKindNoneOrABitmapKindWithoutBitmap)
{
    RecordingCanvas canvas;
    ZDrawBack back;
    back.drawBack(canvas, ZRect{0, 0, 5, 5});
    back.setBackKindBitmap();
    back.drawBack(canvas, ZRect{0, 0, 5, 5});
    ZBackStyle odd;
    odd.kind = 9;
    back.setBackStyle(odd);
    back.drawBack(canvas, ZRect{0, 0, 5, 5});
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(DrawText, StandardAndNamedFontsAndKindNoneLeavingTheCanvasAlone)
{
    RecordingCanvas canvas;
    ZDrawText text;
    text.drawStyledText(canvas, ZRect{0, 0, 50, 12}, "x");
    EXPECT_TRUE(canvas.calls().empty());
    text.setTextStandardFont(ZColor{9, 8, 7}, 18, 2, 1);
    text.drawStyledText(canvas, ZRect{0, 0, 50, 12}, "Gain");
    ASSERT_EQ(canvas.calls().size(), 3u);
    EXPECT_EQ(canvas.calls()[0].color, (ZColor{9, 8, 7}));
    EXPECT_EQ(canvas.calls()[1].op, "setStandardFont");
    EXPECT_EQ(canvas.calls()[1].value, 201);
    EXPECT_EQ(canvas.calls()[2].text, "Gain");
    EXPECT_EQ(canvas.calls()[2].value, 18);
    std::string longName(300, 'A');
    text.setDisabledTextFont(ZColor{}, 1, longName.c_str(), 14, 4);
    ZTextStyle style;
    text.getDisabledTextStyle(style);
    EXPECT_EQ(std::string(style.fontName).size(), 255u);
    canvas.calls().clear();
    text.setDisabledTextFont(ZColor{}, 1, "Arial", 14, 4);
    text.drawDisabledStyledText(canvas, ZRect{0, 0, 50, 12}, "Off");
    EXPECT_EQ(canvas.calls()[1].op, "setFont");
    EXPECT_EQ(canvas.calls()[1].text, "Arial");
    EXPECT_EQ(canvas.calls()[1].value, 1404);
}

TEST(DrawKnob, DrawsItsBitmapAtTheRectangle)
{
    RecordingCanvas canvas;
    ZDrawKnob knob;
    ZBitmap bitmap(new FakeBitmapImp("k", 10, 10));
    knob.drawKnob(canvas, ZRect{0, 0, 5, 5});
    EXPECT_TRUE(canvas.calls().empty());
    knob.setKnobBitmap(&bitmap, ZPoint{2, 0});
    knob.drawKnob(canvas, ZRect{4, 4, 9, 9});
    EXPECT_EQ(canvas.last().rect, (ZRect{4, 4, 9, 9}));
    EXPECT_EQ(canvas.last().point, (ZPoint{2, 0}));
    knob.setKnobKindNone();
    canvas.calls().clear();
    knob.drawKnob(canvas, ZRect{4, 4, 9, 9});
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(DrawFont, CharacterMapGivesTheGlyphIndexAndUnknownCharactersGlyphZero)
{
    RecordingCanvas canvas;
    ZBitmap bitmap(new FakeBitmapImp("vlcs_fon.png", 15, 231));
    ZDrawFont font;
    font.setFontBitmap(&bitmap, kValueMap, 5, 11, 1 | 8, ZPoint{5, 0});
    font.drawFontText(canvas, ZRect{0, 0, 40, 11}, "-1.5x");
    EXPECT_EQ(sources(canvas),
              (std::vector<ZPoint>{{5, 16 * 11}, {5, 1 * 11}, {5, 11 * 11}, {5, 5 * 11}, {5, 0}}));
    EXPECT_EQ(cells(canvas)[1], (ZRect{5, 0, 10, 11}));
}

TEST(DrawAsciiFont, GridFontTakesColumnCodeBySixteenAndRowCodeModSixteen)
{
    RecordingCanvas canvas;
    ZBitmap bitmap(new FakeBitmapImp("grid", 128, 96));
    ZDrawAsciiFont font;
    font.setAsciiFontBitmap(&bitmap, 8, 6, 1 | 8, ZPoint{0, 0});
    font.drawAsciiFontText(canvas, ZRect{0, 0, 100, 6}, "A\xff");
    EXPECT_EQ(sources(canvas), (std::vector<ZPoint>{{4 * 8, 1 * 6}, {15 * 8, 15 * 6}}));
}

TEST(DrawFont, AlignmentPlacesTheRunOfGlyphs)
{
    struct Case
    {
        const char* what;
        int alignment;
        ZRect rect;
        const char* text;
        int width, height;
        ZRect first;
    };
    const Case cases[] = {
        {"no bits: right and bottom", 0, {10, 10, 50, 40}, "abc", 7, 11, {29, 29, 36, 40}},
        {"centred and middle", 2 | 16, {0, 0, 21, 10}, "ab", 8, 6, {2, 2, 10, 8}},
        {"left and top", 1 | 8, {3, 4, 60, 60}, "ab", 8, 6, {3, 4, 11, 10}},
        {"halving toward zero", 2 | 16, {-21, -10, 0, 0}, "ab", 8, 6, {-18, -8, -10, -2}},
        {"wider than the rectangle runs over", 1 | 8, {0, 0, 10, 6}, "abcd", 8, 6, {0, 0, 8, 6}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        ZBitmap bitmap(new FakeBitmapImp("f", 100, 100));
        ZDrawFont font;
        font.setFontBitmap(&bitmap, "abcd", c.width, c.height, c.alignment, ZPoint{});
        font.drawFontText(canvas, c.rect, c.text);
        const std::vector<ZRect> placed = cells(canvas);
        ASSERT_EQ(placed.size(), std::strlen(c.text)) << c.what;
        EXPECT_EQ(placed.front(), c.first) << c.what;
        if (c.alignment == 0) {
            EXPECT_EQ(placed.back().right, c.rect.right) << "ends exactly at the right edge";
        }
        // The grid font lays out the same way.
        RecordingCanvas gridCanvas;
        ZDrawAsciiFont grid;
        grid.setAsciiFontBitmap(&bitmap, c.width, c.height, c.alignment, ZPoint{});
        grid.drawAsciiFontText(gridCanvas, c.rect, c.text);
        EXPECT_EQ(cells(gridCanvas).front(), c.first) << c.what;
    }
}

TEST(DrawAnim, FramesAreClampedAndFrameHeightZeroTakesTheRectangle)
{
    RecordingCanvas canvas;
    ZBitmap bitmap(new FakeBitmapImp("strip", 32, 200));
    ZDrawAnim anim;
    anim.setAnimStrip(&bitmap, 5, 0, ZPoint{4, 8});
    const ZRect r{0, 0, 32, 40};
    for (int frame : {7, -3, 2}) {
        anim.drawAnimFrame(canvas, r, frame);
    }
    EXPECT_EQ(sources(canvas), (std::vector<ZPoint>{{4, 8 + 160}, {4, 8}, {4, 8 + 80}}));

    // Stretched: frame width 0 is the rectangle's, frame height 20.
    canvas.calls().clear();
    anim.setAnimStretchedStrip(&bitmap, 5, 0, 20, ZPoint{4, 8});
    anim.drawAnimFrame(canvas, ZRect{0, 0, 64, 40}, 3);
    EXPECT_EQ(canvas.last().op, "drawBitmapStretched");
    EXPECT_EQ(canvas.last().source, (ZRect{4, 8 + 60, 4 + 64, 8 + 80}));

    // The plain strip setter leaves the frame width alone.
    anim.setAnimStrip(&bitmap, 5, 20, ZPoint{});
    ZAnimStyle style;
    anim.getAnimStyle(style);
    EXPECT_EQ(style.kind, 1);
    anim.setAnimKindStretchedStrip();
    canvas.calls().clear();
    anim.drawAnimFrame(canvas, ZRect{0, 0, 10, 10}, 0);
    EXPECT_EQ(canvas.last().source, (ZRect{0, 0, 10, 20}));
}

// --- Pixels of the test artwork -------------------------------------------------------------------

TEST(DrawMixinPixels, StripFramesAndColourColumnsLandWhereTheControlDraws)
{
    PixelCanvas p(120, 80);
    auto strip = artwork("strip5.png");
    auto knob = artwork("small_knob.png");
    ZDrawAnim anim;
    anim.setAnimStrip(strip.get(), 5, 40, ZPoint{});
    anim.drawAnimFrame(p.canvas(), ZRect{10, 10, 42, 50}, 3);
    EXPECT_EQ(p.pixel(10, 10), art("strip5", 3));
    EXPECT_EQ(p.pixel(41, 49), art("strip5", 3));
    EXPECT_EQ(p.pixel(42, 49), 0u) << "nothing beyond the rectangle";
    anim.drawAnimFrame(p.canvas(), ZRect{10, 10, 42, 50}, 9);
    EXPECT_EQ(p.pixel(20, 30), art("strip5", 4)) << "clamped to the last frame";

    // Column 1 (highlight) of the small knob, frame 50; the disabled record shows column 2.
    ZDrawAnim dial;
    dial.setAnimStrip(knob.get(), 101, 13, ZPoint{13, 0});
    dial.setDisabledAnimStrip(knob.get(), 101, 13, ZPoint{26, 0});
    dial.drawAnimFrame(p.canvas(), ZRect{60, 10, 73, 23}, 50);
    dial.drawDisabledAnimFrame(p.canvas(), ZRect{80, 10, 93, 23}, 100);
    EXPECT_EQ(p.pixel(66, 16), art("small_knob", 50, 1));
    EXPECT_EQ(p.pixel(86, 16), art("small_knob", 100, 2));

    // A stretched frame fills its larger rectangle with that frame only.
    ZDrawAnim stretched;
    stretched.setAnimStretchedStrip(strip.get(), 5, 32, 40, ZPoint{});
    stretched.drawAnimFrame(p.canvas(), ZRect{50, 30, 114, 80}, 1);
    for (int y = 30; y < 80; y += 7) {
        for (int x = 50; x < 114; x += 7) {
            ASSERT_EQ(p.pixel(x, y), art("strip5", 1)) << x << "," << y;
        }
    }
}

TEST(DrawMixinPixels, GlyphsOfBothFontKindsComeFromTheirCells)
{
    PixelCanvas p(80, 30);
    auto valueFont = artwork("value_font.png");
    auto gridFont = artwork("grid_font.png");
    ZDrawFont font;
    font.setFontBitmap(valueFont.get(), kValueMap, 5, 11, 1 | 8, ZPoint{0, 0});
    font.drawFontText(p.canvas(), ZRect{2, 2, 60, 13}, "-1.5");
    const int glyphs[] = {16, 1, 11, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.pixel(2 + i * 5 + 2, 7), art("value_font", glyphs[i], 0)) << "glyph " << i;
    }
    // The disabled look takes the third colour column.
    font.setDisabledFontBitmap(valueFont.get(), kValueMap, 5, 11, 1 | 8, ZPoint{10, 0});
    font.drawDisabledFontText(p.canvas(), ZRect{40, 2, 60, 13}, "7");
    EXPECT_EQ(p.pixel(42, 7), art("value_font", 7, 2));

    ZDrawAsciiFont grid;
    grid.setAsciiFontBitmap(gridFont.get(), 8, 6, 1 | 8, ZPoint{});
    grid.drawAsciiFontText(p.canvas(), ZRect{2, 20, 60, 26}, "AB");
    EXPECT_EQ(p.pixel(2 + 4, 23), art("grid_font", 1, 4)) << "0x41: column 4, row 1";
    EXPECT_EQ(p.pixel(10 + 4, 23), art("grid_font", 2, 4));
}

TEST(DrawMixinPixels, TransparentBackgroundBitmapLeavesItsKeyColourOut)
{
    PixelCanvas p(40, 30);
    auto patch = artwork("keyed_patch.png");
    patch->setTransparentColor(ZColor{255, 0, 255});
    ZDrawBack fill;
    fill.setBackColor(ZColor{0, 0, 255});
    fill.drawBack(p.canvas(), ZRect{0, 0, 40, 30});
    ZDrawBack back;
    back.setBackBitmap(patch.get(), ZPoint{});
    back.drawBack(p.canvas(), ZRect{5, 5, 29, 21});
    EXPECT_EQ(p.pixel(5, 5), 0xFF0000FFu) << "the key is left out";
    EXPECT_EQ(p.pixel(6, 6), art("keyed_patch", 0));
    // A translucent colour blends.
    ZDrawBack veil;
    veil.setBackColorAlpha(ZColor{255, 255, 255}, 128);
    veil.drawBack(p.canvas(), ZRect{30, 0, 40, 30});
    const uint32_t blended = p.pixel(35, 15);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 255), 128, 2);
    EXPECT_EQ(blended & 255, 255u);
}

} // namespace
} // namespace lx62::gui::test
