// The canvas over GDI+: strokes, fills, clips, erase, text placement, and the copies of bitmaps
// from PNG resources, off screen and into a window.
#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/tests/PixelCanvas.h"
#include "platform/window/Desktop.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lx62::gui::test {
namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

std::vector<int> hitsInRow(const PixelCanvas& p, int y, int width, uint32_t colour)
{
    std::vector<int> hits;
    for (int x = 0; x < width; ++x) {
        if (p.pixel(x, y) == colour) {
            hits.push_back(x);
        }
    }
    return hits;
}

struct Ink
{
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

Ink inkOf(const PixelCanvas& p, int width, int height)
{
    Ink ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((p.pixel(x, y) >> 24) > 100) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST(GdiplusBackend, FrameStrokesTheFirstAndLastPixelsAndFillCoversTheInside)
{
    PixelCanvas p(32, 32);
    ZCanvas& c = p.canvas();
    c.setColor(ZColor{255, 0, 0}, 255);
    c.frameRect(ZRect{10, 10, 20, 20});
    EXPECT_EQ(hitsInRow(p, 10, 32, kOpaqueRed), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(hitsInRow(p, 15, 32, kOpaqueRed), (std::vector<int>{10, 19}));
    EXPECT_EQ(hitsInRow(p, 20, 32, kOpaqueRed), std::vector<int>{});
    c.setColor(ZColor{255, 255, 255}, 255);
    c.fillRect(ZRect{10, 10, 20, 20});
    EXPECT_EQ(hitsInRow(p, 19, 32, kOpaqueWhite), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(GdiplusBackend, LineStyleOneIsDashedAndAnyOtherSolid)
{
    PixelCanvas p(40, 6);
    ZCanvas& c = p.canvas();
    c.setColor(ZColor{255, 0, 0}, 255);
    c.setLineStyle(2);
    c.moveTo(0, 1);
    c.lineTo(39, 1);
    EXPECT_EQ(hitsInRow(p, 1, 40, kOpaqueRed).size(), 40u);
    c.setLineStyle(1);
    c.moveTo(0, 4);
    c.lineTo(39, 4);
    const size_t dashed = hitsInRow(p, 4, 40, kOpaqueRed).size();
    EXPECT_GT(dashed, 20u);
    EXPECT_LT(dashed, 36u);
}

TEST(GdiplusBackend, EllipseClipUsesTheBoxOnePixelLargerOnTheLeftAndTop)
{
    PixelCanvas p(12, 12);
    ZCanvas& c = p.canvas();
    c.setClipEllipse(ZRect{0, 0, 10, 10});
    c.setColor(ZColor{255, 0, 0}, 255);
    c.fillRect(ZRect{0, 0, 12, 12});
    EXPECT_EQ(hitsInRow(p, 4, 12, kOpaqueRed), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(p.pixel(0, 0), 0u);
    EXPECT_EQ(p.pixel(10, 4), 0u);
    c.resetClip();
    c.fillRect(ZRect{0, 0, 12, 12});
    EXPECT_EQ(p.pixel(0, 0), kOpaqueRed);
}

TEST(GdiplusBackend, EraseClearsToTransparentOnlyInsideRectangleAndClip)
{
    PixelCanvas p(20, 20);
    ZCanvas& c = p.canvas();
    c.setColor(ZColor{255, 255, 255}, 255);
    c.fillRect(ZRect{0, 0, 20, 20});
    c.setClipRect(ZRect{0, 0, 8, 20});
    c.erase(ZRect{4, 4, 14, 14});
    EXPECT_EQ(p.pixel(5, 5) >> 24, 0u);
    EXPECT_EQ(p.pixel(9, 5), kOpaqueWhite) << "outside the clip";
    EXPECT_EQ(p.pixel(2, 2), kOpaqueWhite) << "outside the rectangle";
}

TEST(GdiplusBackend, TextReplacesTheClipWithItsOwnRectangleForItsDurationOnly)
{
    PixelCanvas p(80, 24);
    ZCanvas& c = p.canvas();
    c.setClipRect(ZRect{0, 0, 5, 5});
    c.setColor(ZColor{0, 0, 0}, 255);
    c.drawText("WWWWW", ZRect{0, 0, 80, 24}, 1 | 16);
    EXPECT_GT(inkOf(p, 80, 24).right, 20) << "drawn beyond the canvas clip";
    PixelCanvas q(80, 24);
    q.canvas().setClipRect(ZRect{0, 0, 5, 5});
    q.canvas().drawText("W", ZRect{0, 0, 80, 24}, 1 | 16);
    q.canvas().setColor(ZColor{255, 0, 0}, 255);
    q.canvas().fillRect(ZRect{0, 0, 80, 24});
    EXPECT_EQ(q.pixel(4, 4), kOpaqueRed);
    EXPECT_EQ(q.pixel(6, 4) & 0x00FF0000, 0u) << "the canvas clip is back";
}

TEST(GdiplusBackend, TextPlacementFollowsTheAlignmentBits)
{
    struct Case
    {
        int alignment;
        int left, right; // expected ink columns, -1: not checked
        int top, bottom; // expected ink rows, -1: not checked
    };
    // Rectangle (10, 10, 110, 50); "HH" in 12 px Arial is 17 px wide, capitals 9 px high.
    const Case cases[] = {
        {0, 52, -1, 25, 33},      // centred, middle
        {1 | 32, 12, -1, -1, 47}, // left; layout box from r.bottom - 12, baseline 10.86 below
        {4 | 8, -1, 107, 10, -1}, // right, top: box from r.top - 2.4
    };
    for (const Case& k : cases) {
        PixelCanvas p(120, 60);
        p.canvas().setColor(ZColor{0, 0, 0}, 255);
        p.canvas().setStandardFont(2, 0);
        p.canvas().drawText("HH", ZRect{10, 10, 110, 50}, k.alignment);
        const Ink ink = inkOf(p, 120, 60);
        ASSERT_GE(ink.right, 0) << k.alignment;
        if (k.left >= 0) {
            EXPECT_NEAR(ink.left, k.left, 2) << k.alignment;
        }
        if (k.right >= 0) {
            EXPECT_NEAR(ink.right, k.right, 2) << k.alignment;
        }
        if (k.top >= 0) {
            EXPECT_NEAR(ink.top, k.top, 2) << k.alignment;
        }
        if (k.bottom >= 0) {
            EXPECT_NEAR(ink.bottom, k.bottom, 2) << k.alignment;
        }
    }
}

TEST(GdiplusBackend, StandardFontTwoBoldIsArialTwelveBold)
{
    PixelCanvas p(4, 4);
    ZCanvas& c = p.canvas();
    c.setStandardFont(2, 0);
    EXPECT_EQ(c.getFontSize(), 12);
    const int regular = c.getTextWidth("mmmmm");
    c.setStandardFont(2, 1);
    EXPECT_EQ(c.getFontSize(), 12);
    EXPECT_GT(c.getTextWidth("mmmmm"), regular);
    c.setStandardFont(0, 0);
    EXPECT_EQ(c.getFontSize(), 18);
    c.setStandardFont(4, 0);
    EXPECT_EQ(c.getFontSize(), 9);
    c.setFont("Arial", 14, 0);
    EXPECT_GT(c.getTextWidth("mmmmm"), regular);
    c.setFont("No Such Font", 14, 0);
    EXPECT_EQ(c.getTextWidth("mmmmm"), 0) << "a family that is not there measures nothing";
}

TEST(GdiplusBackend, BitmapFromAResourceMatchesThePngItWasMadeFrom)
{
    PixelCanvas p(40, 20);
    auto knob = artwork("small_knob.png");
    EXPECT_EQ(knob->getWidth(), 39);
    EXPECT_EQ(knob->getHeight(), 1313);
    EXPECT_STREQ(knob->getName(), "small_knob.png");
    cairo_surface_t* file =
        cairo_image_surface_create_from_png(LX62_GUI_TEST_ART_DIR "/small_knob.png");
    ASSERT_EQ(cairo_surface_status(file), CAIRO_STATUS_SUCCESS);
    p.canvas().drawBitmapPlain(*knob, ZRect{0, 0, 39, 13}, ZPoint{0, 13 * 7});
    const unsigned char* data = cairo_image_surface_get_data(file);
    const int stride = cairo_image_surface_get_stride(file);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 39; ++x) {
            const uint32_t expected = reinterpret_cast<const uint32_t*>(data + (13 * 7 + y) * stride)[x];
            ASSERT_EQ(p.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(p.pixel(20, 6), art("small_knob", 7, 1));
    cairo_surface_destroy(file);
}

TEST(GdiplusBackend, MissingResourceGivesAnEmptyBitmapThatDrawsNothing)
{
    PixelCanvas p(10, 10);
    auto missing = artwork("no_such_image.png");
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->getHeight(), 0);
    EXPECT_STREQ(missing->getName(), "no_such_image.png");
    p.canvas().drawBitmap(*missing, ZRect{0, 0, 10, 10}, ZPoint{});
    EXPECT_EQ(p.pixel(5, 5), 0u);
    // Names match without regard to case.
    EXPECT_EQ(artwork("STRIP5.png")->getWidth(), 32);
}

TEST(GdiplusBackend, KeyedAlphaAndStretchedCopies)
{
    PixelCanvas p(100, 100);
    ZCanvas& c = p.canvas();
    c.setColor(ZColor{255, 0, 0}, 255);
    c.fillRect(ZRect{0, 0, 100, 20});
    auto patch = artwork("keyed_patch.png");
    patch->setTransparentColor(ZColor{255, 0, 255});
    c.drawBitmap(*patch, ZRect{10, 2, 34, 18}, ZPoint{});
    EXPECT_EQ(p.pixel(10, 2), kOpaqueRed) << "the magenta border is left out";
    EXPECT_EQ(p.pixel(33, 17), kOpaqueRed);
    EXPECT_EQ(p.pixel(11, 3), art("keyed_patch", 0));
    patch->setTransparent(false);
    c.drawBitmap(*patch, ZRect{40, 2, 64, 18}, ZPoint{});
    EXPECT_EQ(p.pixel(40, 2), 0xFFFF00FFu) << "a plain copy keeps it";

    auto strip = artwork("strip5.png");
    c.drawBitmapAlpha(*strip, ZRect{0, 30, 32, 70}, ZPoint{0, 40}, 128);
    const uint32_t faded = p.pixel(5, 35);
    EXPECT_NEAR(static_cast<int>(faded >> 24), 128, 1);
    // Premultiplied at half alpha, small channels lose a step.
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((faded >> shift) & 255),
                    static_cast<int>((art("strip5", 1) >> shift) & 255), 2);
    }

    // Frame 2 stretched to twice its size: no pixel of frames 1 or 3 bleeds in.
    c.drawBitmapStretched(*strip, ZRect{36, 20, 100, 100}, ZRect{0, 80, 32, 120});
    for (int y = 20; y < 100; y += 3) {
        for (int x = 36; x < 100; x += 3) {
            ASSERT_EQ(p.pixel(x, y), art("strip5", 2)) << x << "," << y;
        }
    }
}

TEST(GdiplusBackend, CanvasCopiesComeFromTheOffscreenSurface)
{
    PixelCanvas p(64, 64);
    ZOffscreenCanvas offscreen(p.canvas(), ZRect{10, 10, 30, 30});
    offscreen.setColor(ZColor{0, 0, 255}, 255);
    offscreen.fillRect(ZRect{10, 10, 20, 20});
    EXPECT_EQ(p.pixel(15, 15), 0u) << "not on the parent yet";
    p.canvas().drawCanvas(offscreen, ZRect{10, 10, 30, 30}, ZPoint{10, 10});
    EXPECT_EQ(p.pixel(15, 15), 0xFF0000FFu);
    EXPECT_EQ(p.pixel(25, 25), 0u) << "transparent where nothing was drawn";
    p.canvas().drawCanvasStretched(offscreen, ZRect{30, 30, 50, 50}, ZRect{10, 10, 20, 20});
    EXPECT_EQ(p.pixel(45, 45), 0xFF0000FFu);
}

class OnscreenCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lx62::window::Desktop::instance().reset();
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = u"TestFrame";
        RegisterClassW(&frameClass);
        window_ = CreateWindowExW(0, u"TestFrame", u"frame", WS_POPUP | WS_VISIBLE, 50, 40, 40, 30, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { lx62::window::Desktop::instance().reset(); }
    uint32_t windowPixel(int x, int y) const
    {
        return lx62::window::Desktop::instance().pixel(window_, x, y);
    }

    ZGdiplusToken token_;
    HWND window_ = nullptr;
};

TEST_F(OnscreenCanvas, OnlyCopiesReachTheWindow)
{
    auto patch = artwork("keyed_patch.png");
    {
        ZWinGDIPlusOnscreenCanvasImp surface(window_);
        ZOnscreenCanvas canvas(&surface);
        EXPECT_FALSE(canvas.isOffscreen());
        canvas.setColor(ZColor{255, 0, 0}, 255);
        canvas.fillRect(ZRect{0, 0, 24, 16});
        canvas.drawText("x", ZRect{0, 0, 40, 30}, 18);
        EXPECT_EQ(windowPixel(5, 5), 0u) << "a fill alone stays in memory";
        canvas.drawBitmapKeyed(*patch, ZRect{0, 0, 24, 16}, ZPoint{}, ZColor{255, 0, 255});
        EXPECT_EQ(windowPixel(0, 0), 0xFF0000u) << "the fill shows through the key";
        EXPECT_EQ(windowPixel(5, 5), art("keyed_patch", 0) & 0xFFFFFF);
        EXPECT_EQ(windowPixel(30, 20), 0u) << "outside the copied rectangle";
    }
    // The next paint starts from a fresh memory surface.
    ZWinGDIPlusOnscreenCanvasImp surface(window_);
    ZOnscreenCanvas canvas(&surface);
    canvas.drawBitmapPlain(*patch, ZRect{30, 20, 31, 21}, ZPoint{5, 5});
    EXPECT_EQ(windowPixel(30, 20), art("keyed_patch", 0) & 0xFFFFFF);
    EXPECT_EQ(windowPixel(5, 5), art("keyed_patch", 0) & 0xFFFFFF) << "earlier copies stay on the window";
}

// A scratch kept between paints (as the editor's control keeps one) is black again for each
// paint: what one paint drew does not show through the keyed pixels of the next.
TEST_F(OnscreenCanvas, AKeptScratchStartsEachPaintBlack)
{
    auto patch = artwork("keyed_patch.png");
    ZOnscreenScratch scratch;
    {
        ZWinGDIPlusOnscreenCanvasImp surface(window_, scratch);
        ZOnscreenCanvas canvas(&surface);
        canvas.setColor(ZColor{255, 0, 0}, 255);
        canvas.fillRect(ZRect{0, 0, 24, 16});
        canvas.drawBitmapKeyed(*patch, ZRect{0, 0, 24, 16}, ZPoint{}, ZColor{255, 0, 255});
        EXPECT_EQ(windowPixel(0, 0), 0xFF0000u);
    }
    ZWinGDIPlusOnscreenCanvasImp surface(window_, scratch);
    ZOnscreenCanvas canvas(&surface);
    canvas.drawBitmapKeyed(*patch, ZRect{0, 0, 24, 16}, ZPoint{}, ZColor{255, 0, 255});
    EXPECT_EQ(windowPixel(0, 0), 0u) << "the last paint's fill is gone";
    EXPECT_EQ(windowPixel(5, 5), art("keyed_patch", 0) & 0xFFFFFF);
}

} // namespace
} // namespace lx62::gui::test
