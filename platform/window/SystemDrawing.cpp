#include "platform/window/SystemDrawing.h"

#include "platform/gdiplus/GdiPlus.h"

#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace lx62::window::detail {

namespace {

// The window layer's own GDI+ session, for the life of the process.
void ensureStarted()
{
    static const bool started = [] {
        ULONG_PTR token = 0;
        GdiplusStartupInput input{};
        input.GdiplusVersion = 1;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    (void)started;
}

struct FontHandle
{
    explicit FontHandle(const TextFont& f)
    {
        ensureStarted();
        if (GdipCreateFontFamilyFromName(f.face.c_str(), nullptr, &family) != Ok) {
            GdipCreateFontFamilyFromName(u"Arial", nullptr, &family);
        }
        if (family) {
            GdipCreateFont(family, static_cast<REAL>(f.pixels), f.bold ? FontStyleBold : FontStyleRegular,
                           UnitPixel, &font);
        }
    }
    ~FontHandle()
    {
        if (font) {
            GdipDeleteFont(font);
        }
        if (family) {
            GdipDeleteFontFamily(family);
        }
    }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;

    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
};

// A graphics object for measuring only.
class Scratch
{
public:
    Scratch()
    {
        ensureStarted();
        if (GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap_) == Ok) {
            GdipGetImageGraphicsContext(bitmap_, &graphics_);
        }
    }
    ~Scratch()
    {
        if (graphics_) {
            GdipDeleteGraphics(graphics_);
        }
        if (bitmap_) {
            GdipDisposeImage(bitmap_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    GpGraphics* graphics() const { return graphics_; }

private:
    GpBitmap* bitmap_ = nullptr;
    GpGraphics* graphics_ = nullptr;
};

double measure(GpGraphics* graphics, GpFont* font, std::u16string_view text)
{
    if (text.empty()) {
        return 0.0;
    }
    const std::u16string line(text);
    RectF layout{0, 0, 100000, 1000};
    RectF box{};
    GdipMeasureString(graphics, line.c_str(), static_cast<INT>(line.size()), font, &layout, nullptr, &box,
                      nullptr, nullptr);
    return box.Width;
}

ARGB argbOf(COLORREF colour)
{
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

} // namespace

TextFont fontOf(HFONT handle)
{
    TextFont font;
    LOGFONTW description{};
    if (handle && GetObjectW(handle, sizeof description, &description)) {
        if (description.lfFaceName[0]) {
            font.face = description.lfFaceName;
        }
        if (description.lfHeight < 0) {
            font.pixels = -description.lfHeight;
        } else if (description.lfHeight > 0) {
            // Cell height to em height, with the usual sans-serif proportion.
            font.pixels = std::max(1.0, std::floor(description.lfHeight / 1.15 + 0.5));
        }
        font.bold = description.lfWeight >= FW_BOLD;
    }
    return font;
}

double textWidth(const TextFont& font, std::u16string_view text)
{
    if (text.empty()) {
        return 0.0;
    }
    Scratch scratch;
    FontHandle handle(font);
    if (!scratch.graphics() || !handle.font) {
        return 0.0;
    }
    // Measuring ignores trailing spaces and adds padding: measure with a closing letter and take
    // the letter away again.
    std::u16string closed(text);
    closed += u'x';
    return measure(scratch.graphics(), handle.font, closed) - measure(scratch.graphics(), handle.font, u"x");
}

double lineHeight(const TextFont& font)
{
    Scratch scratch;
    FontHandle handle(font);
    if (!scratch.graphics() || !handle.font) {
        return font.pixels;
    }
    RectF layout{0, 0, 1000, 1000};
    RectF box{};
    GdipMeasureString(scratch.graphics(), u"x", 1, handle.font, &layout, nullptr, &box, nullptr, nullptr);
    return box.Height;
}

void drawText(HDC dc, const TextFont& font, std::u16string_view text, double x, double y, COLORREF colour,
              const RECT& clip)
{
    if (text.empty() || !dc) {
        return;
    }
    ensureStarted();
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok) {
        return;
    }
    FontHandle handle(font);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(argbOf(colour), &brush);
    if (handle.font && brush) {
        GdipSetClipRectI(graphics, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top,
                         CombineModeReplace);
        const std::u16string line(text);
        // The default format pads a sixth of an em before the first glyph.
        const RectF layout{static_cast<REAL>(x - font.pixels / 6.0), static_cast<REAL>(y), 0, 0};
        GdipDrawString(graphics, line.c_str(), static_cast<INT>(line.size()), handle.font, &layout, nullptr,
                       brush);
    }
    if (brush) {
        GdipDeleteBrush(brush);
    }
    GdipDeleteGraphics(graphics);
}

void fillRect(HDC dc, const RECT& rect, COLORREF colour)
{
    ensureStarted();
    GpGraphics* graphics = nullptr;
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top || GdipCreateFromHDC(dc, &graphics) != Ok) {
        return;
    }
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(argbOf(colour), &brush) == Ok) {
        GdipFillRectangleI(graphics, brush, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top);
        GdipDeleteBrush(brush);
    }
    GdipDeleteGraphics(graphics);
}

void drawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // Lines here are horizontal or vertical: a one-pixel fill.
    fillRect(dc, RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1},
             colour);
}

} // namespace lx62::window::detail
