#include "framework/gui/gdiplus/ZWinGDIPlusCanvasImp.h"

#include "framework/gui/gdiplus/ZGdiplusClipGuard.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace {

ARGB argbOf(const ZColor& color, uint8_t alpha)
{
    return static_cast<ARGB>(alpha) << 24 | static_cast<ARGB>(color.red) << 16 |
           static_cast<ARGB>(color.green) << 8 | static_cast<ARGB>(color.blue);
}

// `text` in UTF-16 into `out`, which keeps its storage from one call to the next.
const std::u16string& wide(const char* text, std::u16string& out)
{
    lx62::text::utf8ToUtf16(text ? std::string_view(text) : std::string_view(), out);
    return out;
}

} // namespace

ZWinGDIPlusCanvasImp::ZWinGDIPlusCanvasImp()
{
    GdipCreatePen1(0xFF000000, 1.0f, UnitWorld, &pen_);
    GdipCreateSolidFill(0xFF000000, &brush_);
    GdipCreatePath(FillModeAlternate, &clipPath_);
    GdipCreateRegion(&previousClip_);
    if (pen_) {
        GdipSetPenLineCap197819(pen_, LineCapRound, LineCapRound, DashCapRound);
    }
}

ZWinGDIPlusCanvasImp::~ZWinGDIPlusCanvasImp()
{
    for (GpImageAttributes* attributes : {keyAttributes_, alphaAttributes_}) {
        if (attributes) {
            GdipDisposeImageAttributes(attributes);
        }
    }
    if (previousClip_) {
        GdipDeleteRegion(previousClip_);
    }
    if (clipPath_) {
        GdipDeletePath(clipPath_);
    }
    if (brush_) {
        GdipDeleteBrush(brush_);
    }
    if (pen_) {
        GdipDeletePen(pen_);
    }
}

ZCanvasImp* ZWinGDIPlusCanvasImp::createOffscreen(const ZRect& size)
{
    return new ZWinGDIPlusOffscreenCanvasImp(size);
}

void ZWinGDIPlusCanvasImp::saveState() {}

void ZWinGDIPlusCanvasImp::restoreState() {}

void ZWinGDIPlusCanvasImp::setClipRect(const ZRect& rect)
{
    if (!clipPath_) {
        return;
    }
    GdipResetPath(clipPath_);
    GdipAddPathRectangleI(clipPath_, rect.left, rect.top, rect.width(), rect.height());
}

void ZWinGDIPlusCanvasImp::setClipEllipse(const ZRect& rect)
{
    if (!clipPath_) {
        return;
    }
    GdipResetPath(clipPath_);
    GdipAddPathEllipseI(clipPath_, rect.left - 1, rect.top - 1, rect.width() + 1, rect.height() + 1);
}

void ZWinGDIPlusCanvasImp::resetClip()
{
    if (clipPath_) {
        GdipResetPath(clipPath_);
    }
}

void ZWinGDIPlusCanvasImp::erase(const ZRect& rect)
{
    GpGraphics* g = getGraphics();
    if (!g) {
        return;
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipSetClipRectI(g, rect.left, rect.top, rect.width(), rect.height(), CombineModeIntersect);
    GdipGraphicsClear(g, 0);
}

void ZWinGDIPlusCanvasImp::setColor(const ZColor& color, uint8_t alpha)
{
    const ARGB argb = argbOf(color, alpha);
    if (pen_) {
        GdipSetPenColor(pen_, argb);
    }
    if (brush_) {
        GdipSetSolidFillColor(brush_, argb);
    }
}

void ZWinGDIPlusCanvasImp::setLineWidth(int width)
{
    if (pen_) {
        GdipSetPenWidth(pen_, static_cast<REAL>(width));
    }
}

void ZWinGDIPlusCanvasImp::setLineStyle(int style)
{
    if (pen_) {
        GdipSetPenDashStyle(pen_, style == 1 ? DashStyleDash : DashStyleSolid);
    }
}

void ZWinGDIPlusCanvasImp::moveTo(const ZPoint& point)
{
    current_ = point;
}

void ZWinGDIPlusCanvasImp::lineTo(const ZPoint& point)
{
    GpGraphics* g = getGraphics();
    if (g && pen_) {
        ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
        GdipDrawLineI(g, pen_, current_.x, current_.y, point.x, point.y);
    }
    current_ = point;
}

void ZWinGDIPlusCanvasImp::frameRect(const ZRect& rect)
{
    GpGraphics* g = getGraphics();
    if (!g || !pen_) {
        return;
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipDrawRectangleI(g, pen_, rect.left, rect.top, rect.width() - 1, rect.height() - 1);
}

void ZWinGDIPlusCanvasImp::fillRect(const ZRect& rect)
{
    GpGraphics* g = getGraphics();
    if (!g || !brush_) {
        return;
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipFillRectangleI(g, brush_, rect.left, rect.top, rect.width(), rect.height());
}

void ZWinGDIPlusCanvasImp::framePolygon(const ZPoint* points, int count)
{
    GpGraphics* g = getGraphics();
    if (!g || !pen_ || !points || count <= 0) {
        return;
    }
    // The buffer grows to the largest polygon and stays.
    if (points_.size() < static_cast<size_t>(count)) {
        points_.resize(static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        points_[static_cast<size_t>(i)] = GpPoint{points[i].x, points[i].y};
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipDrawPolygonI(g, pen_, points_.data(), count);
}

void ZWinGDIPlusCanvasImp::fillPolygon(const ZPoint* points, int count)
{
    GpGraphics* g = getGraphics();
    if (!g || !brush_ || !points || count <= 0) {
        return;
    }
    if (points_.size() < static_cast<size_t>(count)) {
        points_.resize(static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        points_[static_cast<size_t>(i)] = GpPoint{points[i].x, points[i].y};
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipFillPolygonI(g, brush_, points_.data(), count, FillModeAlternate);
}

void ZWinGDIPlusCanvasImp::setFont(const char* name, int pixelSize, int style)
{
    wide(name, fontName_);
    if (fontName_.size() > 255) {
        fontName_.resize(255);
    }
    fontSize_ = static_cast<float>(pixelSize);
    fontStyle_ = style & (FontStyleBold | FontStyleItalic | FontStyleUnderline);
}

void ZWinGDIPlusCanvasImp::setStandardFont(int sizeIndex, int style)
{
    // Callers keep to 0..4; anything else takes the nearest end of the table.
    const int index = std::clamp(sizeIndex, 0, 4);
    setFont("Arial", kStandardFontSizes[index], style);
}

int ZWinGDIPlusCanvasImp::getFontSize()
{
    return static_cast<int>(fontSize_);
}

bool ZWinGDIPlusCanvasImp::measure(GpGraphics* graphics, const std::u16string& text, GpFontFamily*& family,
                                   GpFont*& font, GpStringFormat*& format, RectF& box)
{
    box = RectF{0, 0, 0, 0};
    family = nullptr;
    font = nullptr;
    format = nullptr;
    GdipCreateFontFamilyFromName(fontName_.c_str(), nullptr, &family);
    if (family) {
        GdipCreateFont(family, fontSize_, fontStyle_, fontUnit_, &font);
    }
    GdipCreateStringFormat(0, 0, &format);
    const RectF layout{0, 0, 0, 0};
    if (!graphics || !font ||
        GdipMeasureString(graphics, text.c_str(), -1, font, &layout, format, &box, nullptr, nullptr) != Ok) {
        box = RectF{0, 0, 0, 0};
        return false;
    }
    return true;
}

namespace {

void release(GpFontFamily* family, GpFont* font, GpStringFormat* format)
{
    if (format) {
        GdipDeleteStringFormat(format);
    }
    if (font) {
        GdipDeleteFont(font);
    }
    if (family) {
        GdipDeleteFontFamily(family);
    }
}

} // namespace

int ZWinGDIPlusCanvasImp::getTextWidth(const char* text)
{
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
    RectF box{};
    measure(getGraphics(), wide(text, text_), family, font, format, box);
    release(family, font, format);
    return static_cast<int>(std::ceil(box.Width));
}

void ZWinGDIPlusCanvasImp::drawText(const char* text, const ZRect& r, int alignment)
{
    GpGraphics* g = getGraphics();
    if (!g) {
        return;
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    // The text is clipped to its own rectangle, not by the canvas's clip path.
    GdipSetClipRectI(g, r.left, r.top, r.width(), r.height(), CombineModeReplace);

    const std::u16string& wideText = wide(text, text_);
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
    RectF box{};
    measure(g, wideText, family, font, format, box);
    const float wm = box.Width;
    const float hm = box.Height;
    const float w = std::ceil(wm);

    float s = 0;
    UINT16 cellAscent = 0, cellDescent = 0, em = 0;
    if (font) {
        GdipGetFontSize(font, &s);
    }
    float ascent = 0, descent = 0;
    if (family && GdipGetCellAscent(family, fontStyle_, &cellAscent) == Ok &&
        GdipGetCellDescent(family, fontStyle_, &cellDescent) == Ok &&
        GdipGetEmHeight(family, fontStyle_, &em) == Ok && em > 0) {
        ascent = static_cast<float>(cellAscent) * s / static_cast<float>(em) + 0.5f;
        descent = static_cast<float>(cellDescent) * s / static_cast<float>(em) + 0.5f;
    }
    const float xLeft = static_cast<float>(r.left);
    const float xCentre = (static_cast<float>(r.left + r.right) - w) * 0.5f;
    const float xRight = static_cast<float>(r.right) - w;
    const float yTop = static_cast<float>(r.top) - ascent - descent + s;
    const float yBottom = static_cast<float>(r.bottom) - s;
    const float yMiddle = (yTop + yBottom) * 0.5f;

    float x = xCentre;
    if (alignment & 1) {
        GdipSetStringFormatAlign(format, StringAlignmentNear);
        x = xLeft;
    } else if (alignment & 2) {
        GdipSetStringFormatAlign(format, StringAlignmentCenter);
        x = xCentre;
    } else if (alignment & 4) {
        GdipSetStringFormatAlign(format, StringAlignmentFar);
        x = xRight;
    }
    float y = yMiddle;
    if (alignment & 8) {
        y = yTop;
    } else if (alignment & 16) {
        y = yMiddle;
    } else if (alignment & 32) {
        y = yBottom;
    }
    if (font && brush_) {
        const RectF layout{x, y, w, hm};
        GdipDrawString(g, wideText.c_str(), -1, font, &layout, format, brush_);
    }
    release(family, font, format);
}

GpImage* ZWinGDIPlusCanvasImp::imageOf(ZCanvasImp* source)
{
    auto* canvas = dynamic_cast<ZWinGDIPlusCanvasImp*>(source);
    return canvas ? canvas->getImage() : nullptr;
}

GpImage* ZWinGDIPlusCanvasImp::imageOf(ZBitmapImp* bitmap)
{
    auto* gdiplusBitmap = dynamic_cast<ZWinGDIPlusBitmapImp*>(bitmap);
    return gdiplusBitmap ? gdiplusBitmap->getImage() : nullptr;
}

void ZWinGDIPlusCanvasImp::drawImage(GpImage* image, const ZRect& destination, int sx, int sy, int swidth,
                                     int sheight, const GpImageAttributes* attributes)
{
    GpGraphics* g = getGraphics();
    if (!g || !image) {
        return;
    }
    ZGdiplusClipGuard guard(g, clipPath_, previousClip_);
    GdipDrawImageRectRectI(g, image, destination.left, destination.top, destination.width(),
                           destination.height(), sx, sy, swidth, sheight, UnitPixel, attributes, nullptr,
                           nullptr);
}

void ZWinGDIPlusCanvasImp::drawKeyed(GpImage* image, const ZRect& destination, const ZPoint& sourcePoint,
                                     const ZColor& key)
{
    if (!image) {
        return;
    }
    if (!keyAttributes_) {
        GdipCreateImageAttributes(&keyAttributes_);
    }
    if (keyAttributes_) {
        const ARGB colour = 0xFF000000 | argbOf(key, 0);
        GdipSetImageAttributesColorKeys(keyAttributes_, ColorAdjustTypeDefault, 1, colour, colour);
    }
    drawImage(image, destination, sourcePoint.x, sourcePoint.y, destination.width(), destination.height(),
              keyAttributes_);
}

void ZWinGDIPlusCanvasImp::drawAlpha(GpImage* image, const ZRect& destination, const ZPoint& sourcePoint,
                                     uint8_t alpha)
{
    if (!image) {
        return;
    }
    if (!alphaAttributes_) {
        GdipCreateImageAttributes(&alphaAttributes_);
    }
    if (alphaAttributes_) {
        ColorMatrix matrix{};
        for (int i = 0; i < 5; ++i) {
            matrix.m[i][i] = 1.0f;
        }
        matrix.m[3][3] = static_cast<REAL>(alpha) / 255.0f;
        GdipSetImageAttributesColorMatrix(alphaAttributes_, ColorAdjustTypeDefault, 1, &matrix, nullptr,
                                          ColorMatrixFlagsDefault);
    }
    drawImage(image, destination, sourcePoint.x, sourcePoint.y, destination.width(), destination.height(),
              alphaAttributes_);
}

void ZWinGDIPlusCanvasImp::drawCanvasPlain(ZCanvasImp* source, const ZRect& destination,
                                           const ZPoint& sourcePoint)
{
    drawImage(imageOf(source), destination, sourcePoint.x, sourcePoint.y, destination.width(),
              destination.height(), nullptr);
}

void ZWinGDIPlusCanvasImp::drawCanvasKeyed(ZCanvasImp* source, const ZRect& destination,
                                           const ZPoint& sourcePoint, const ZColor& key)
{
    drawKeyed(imageOf(source), destination, sourcePoint, key);
}

void ZWinGDIPlusCanvasImp::drawCanvasAlpha(ZCanvasImp* source, const ZRect& destination,
                                           const ZPoint& sourcePoint, uint8_t alpha)
{
    drawAlpha(imageOf(source), destination, sourcePoint, alpha);
}

void ZWinGDIPlusCanvasImp::drawCanvasStretched(ZCanvasImp* source, const ZRect& destination,
                                               const ZRect& sourceRect)
{
    drawImage(imageOf(source), destination, sourceRect.left, sourceRect.top, sourceRect.width(),
              sourceRect.height(), nullptr);
}

void ZWinGDIPlusCanvasImp::drawBitmapPlain(ZBitmapImp* bitmap, const ZRect& destination,
                                           const ZPoint& sourcePoint)
{
    drawImage(imageOf(bitmap), destination, sourcePoint.x, sourcePoint.y, destination.width(),
              destination.height(), nullptr);
}

void ZWinGDIPlusCanvasImp::drawBitmapKeyed(ZBitmapImp* bitmap, const ZRect& destination,
                                           const ZPoint& sourcePoint, const ZColor& key)
{
    drawKeyed(imageOf(bitmap), destination, sourcePoint, key);
}

void ZWinGDIPlusCanvasImp::drawBitmapAlpha(ZBitmapImp* bitmap, const ZRect& destination,
                                           const ZPoint& sourcePoint, uint8_t alpha)
{
    drawAlpha(imageOf(bitmap), destination, sourcePoint, alpha);
}

void ZWinGDIPlusCanvasImp::drawBitmapStretched(ZBitmapImp* bitmap, const ZRect& destination,
                                               const ZRect& sourceRect)
{
    drawImage(imageOf(bitmap), destination, sourceRect.left, sourceRect.top, sourceRect.width(),
              sourceRect.height(), nullptr);
}
