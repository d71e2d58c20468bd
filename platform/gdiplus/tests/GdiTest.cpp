#include "platform/gdiplus/tests/GdiplusTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace lx62::gdiplus::test {
namespace {

// A window-like surface: a context over part of an image, as the window layer makes them.
class ScreenSurface
{
public:
    ScreenSurface(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height))
    {
    }
    ~ScreenSurface() { cairo_surface_destroy(surface_); }
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    uint32_t pixel(int x, int y) const
    {
        cairo_surface_flush(surface_);
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
    }

private:
    cairo_surface_t* surface_;
};

class GdiTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(session_.status(), Ok); }
    GdiplusSession session_;
};

TEST_F(GdiTest, MemoryContextDrawsOffScreenUntilBitBltCopiesIt)
{
    ScreenSurface screen(40, 30);
    // The "window" sits at (10, 5) of the screen and is 20 x 20.
    HDC window = lx62::gdi::createSurfaceDC(screen.surface(), 10, 5, RECT{10, 5, 30, 25});
    ASSERT_NE(window, nullptr);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, 20, 20);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_NE(previous, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetDCSize(memory, &size));
    EXPECT_EQ(size.cx, 20);

    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(memory, &graphics), Ok);
    Brush red(kRed);
    ASSERT_EQ(GdipFillRectangleI(graphics, red.get(), 2, 2, 6, 6), Ok);
    EXPECT_EQ(screen.pixel(14, 9), 0u) << "nothing reaches the window before the copy";

    ASSERT_TRUE(BitBlt(window, 2, 2, 4, 4, memory, 2, 2, SRCCOPY));
    EXPECT_EQ(screen.pixel(12, 7), 0xFF0000u);
    EXPECT_EQ(screen.pixel(15, 10), 0xFF0000u);
    EXPECT_EQ(screen.pixel(16, 11), 0u) << "only the copied rectangle";
    // A copy past the window's own area stops at its edge.
    ASSERT_TRUE(BitBlt(window, -5, -5, 40, 40, memory, -5, -5, SRCCOPY));
    EXPECT_EQ(screen.pixel(9, 9), 0u);
    EXPECT_EQ(screen.pixel(30, 9), 0u);

    GdipDeleteGraphics(graphics);
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
    SelectObject(memory, previous);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a stale handle is refused";
    EXPECT_FALSE(DeleteObject(previous)) << "stock objects stay";
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_TRUE(lx62::gdi::deleteSurfaceDC(window));
}

TEST_F(GdiTest, SelectedClipRegionLimitsCopies)
{
    ScreenSurface screen(20, 20);
    HDC window = lx62::gdi::createSurfaceDC(screen.surface(), 0, 0, RECT{0, 0, 20, 20});
    HRGN region = CreateRectRgn(0, 0, 5, 20);
    EXPECT_EQ(SelectClipRgn(window, region), SIMPLEREGION);
    ASSERT_TRUE(BitBlt(window, 0, 0, 20, 20, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(screen.pixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(screen.pixel(5, 4), 0u);
    EXPECT_EQ(SelectClipRgn(window, nullptr), SIMPLEREGION);
    ASSERT_TRUE(BitBlt(window, 0, 0, 20, 20, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(screen.pixel(5, 4), 0xFFFFFFu);
    EXPECT_FALSE(BitBlt(window, 0, 0, 20, 20, window, 0, 0, 0x00EE0086)) << "SRCPAINT is not offered";
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_TRUE(lx62::gdi::deleteSurfaceDC(window));
}

TEST_F(GdiTest, PensBrushesAndFontsSwapInAndOut)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ oldPen = SelectObject(memory, pen);
    HGDIOBJ oldBrush = SelectObject(memory, brush);
    HGDIOBJ oldFont = SelectObject(memory, font);
    ASSERT_NE(oldPen, nullptr);
    ASSERT_NE(oldBrush, nullptr);
    ASSERT_NE(oldFont, nullptr);
    EXPECT_EQ(SelectObject(memory, oldPen), static_cast<HGDIOBJ>(pen));
    EXPECT_EQ(SelectObject(memory, oldBrush), static_cast<HGDIOBJ>(brush));
    EXPECT_EQ(SelectObject(memory, oldFont), static_cast<HGDIOBJ>(font));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(SelectObject(memory, pen), nullptr) << "deleted";
    EXPECT_TRUE(DeleteDC(memory));
    GpGraphics* graphics = nullptr;
    EXPECT_NE(GdipCreateFromHDC(memory, &graphics), Ok);
}

TEST_F(GdiTest, FontDescriptionGoesRoundTripThroughGetObject)
{
    LOGFONTW wanted{};
    wanted.lfHeight = 14;
    wanted.lfWeight = FW_BOLD;
    std::u16string_view face = u"Courier New";
    std::copy(face.begin(), face.end(), wanted.lfFaceName);
    HFONT font = CreateFontIndirectW(&wanted);
    ASSERT_NE(font, nullptr);
    LOGFONTW read{};
    ASSERT_EQ(GetObjectW(font, sizeof read, &read), static_cast<int>(sizeof read));
    EXPECT_EQ(read.lfHeight, 14);
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string_view(read.lfFaceName), face);
    EXPECT_EQ(GetObjectW(font, sizeof read - 1, &read), 0) << "too small";
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(GetObjectW(brush, sizeof read, &read), 0) << "not a font";
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectW(font, sizeof read, &read), 0) << "deleted";
}

} // namespace
} // namespace lx62::gdiplus::test
