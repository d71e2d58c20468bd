// Graphics objects: clip, clearing, pens, brushes, paths and the shapes drawn with them.
#include "platform/gdiplus/GdiPlusObjects.h"
#include "platform/gdiplus/PixelCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Gdiplus {

namespace detail {

cairo_surface_t* createSurface(cairo_format_t format, int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

void setSourceArgb(cairo_t* cr, ARGB colour)
{
    cairo_set_source_rgba(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0,
                          (colour & 255) / 255.0, (colour >> 24) / 255.0);
}

void appendFigure(cairo_t* cr, const Figure& f)
{
    switch (f.kind) {
    case Figure::Kind::Rectangle:
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        break;
    case Figure::Kind::Ellipse:
        if (f.width > 0 && f.height > 0) {
            cairo_new_sub_path(cr);
            cairo_save(cr);
            cairo_translate(cr, f.x + f.width / 2, f.y + f.height / 2);
            cairo_scale(cr, f.width / 2, f.height / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            cairo_restore(cr);
            cairo_close_path(cr);
        }
        break;
    case Figure::Kind::Polygon:
        if (f.points.size() >= 2) {
            cairo_move_to(cr, f.points[0].X, f.points[0].Y);
            for (size_t i = 1; i < f.points.size(); ++i) {
                cairo_line_to(cr, f.points[i].X, f.points[i].Y);
            }
            cairo_close_path(cr);
        }
        break;
    }
}

void appendFigures(cairo_t* cr, const std::vector<Figure>& figures)
{
    for (const Figure& f : figures) {
        appendFigure(cr, f);
    }
}

bool operator==(const Figure& a, const Figure& b)
{
    if (a.kind != b.kind || a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height ||
        a.points.size() != b.points.size()) {
        return false;
    }
    for (size_t i = 0; i < a.points.size(); ++i) {
        if (a.points[i].X != b.points[i].X || a.points[i].Y != b.points[i].Y) {
            return false;
        }
    }
    return true;
}

bool operator==(const ClipItem& a, const ClipItem& b)
{
    return a.isPath == b.isPath && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.mode == b.mode && a.figures == b.figures;
}

// An infinite region's items are left as they are, so that their storage serves the next clip.
void assignRegion(GpRegion& to, const GpRegion& from)
{
    to.infinite = from.infinite;
    if (!from.infinite) {
        to.items = from.items;
    }
}

int pointCount(const std::vector<Figure>& figures)
{
    int count = 0;
    for (const Figure& f : figures) {
        count += f.kind == Figure::Kind::Rectangle ? 4
                 : f.kind == Figure::Kind::Ellipse ? 13
                                                   : static_cast<int>(f.points.size());
    }
    return count;
}

} // namespace detail

GpGraphics::~GpGraphics()
{
    release();
}

void GpGraphics::release()
{
    if (cr) {
        cairo_destroy(cr);
        cr = nullptr;
    }
    if (surface) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    imageVersion.reset();
}

void GpGraphics::prepare()
{
    if (clipApplied) {
        return;
    }
    clipApplied = true;
    if (hasAppliedClip && clip.infinite == appliedClip.infinite &&
        (clip.infinite || clip.items == appliedClip.items)) {
        return;
    }
    detail::assignRegion(appliedClip, clip);
    hasAppliedClip = true;
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    if (hasBaseClip) {
        cairo_rectangle(cr, baseClip.left, baseClip.top, baseClip.right - baseClip.left,
                        baseClip.bottom - baseClip.top);
        cairo_clip(cr);
    }
    cairo_translate(cr, originX, originY);
    if (!clip.infinite) {
        for (const detail::ClipItem& item : clip.items) {
            cairo_new_path(cr);
            if (item.isPath) {
                cairo_set_fill_rule(cr, item.mode == FillModeAlternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                       : CAIRO_FILL_RULE_WINDING);
                detail::appendFigures(cr, item.figures);
            } else {
                cairo_rectangle(cr, item.x, item.y, item.width, item.height);
            }
            cairo_clip(cr);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

bool GpGraphics::pixelClip(RECT& area) const
{
    area = RECT{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    const auto pixel = [](double at) { return static_cast<int32_t>(std::clamp(at, -1e9, 1e9)); };
    const auto intersect = [&area, &pixel](double left, double top, double right, double bottom) {
        area.left = std::max(area.left, pixel(left));
        area.top = std::max(area.top, pixel(top));
        area.right = std::min(area.right, pixel(right));
        area.bottom = std::min(area.bottom, pixel(bottom));
    };
    if (hasBaseClip) {
        intersect(baseClip.left, baseClip.top, baseClip.right, baseClip.bottom);
    }
    if (!clip.infinite) {
        for (const detail::ClipItem& item : clip.items) {
            double x = item.x, y = item.y, width = item.width, height = item.height;
            if (item.isPath) {
                // A path of one rectangle (how editors clip to a control) clips as that rectangle.
                if (item.figures.size() != 1 || item.figures[0].kind != detail::Figure::Kind::Rectangle) {
                    return false;
                }
                const detail::Figure& box = item.figures[0];
                x = box.x, y = box.y, width = box.width, height = box.height;
            }
            const double left = x + originX, top = y + originY;
            if (left != std::floor(left) || top != std::floor(top) || width != std::floor(width) ||
                height != std::floor(height) || width < 0 || height < 0) {
                return false;
            }
            intersect(left, top, left + width, top + height);
        }
    }
    area.right = std::max(area.left, area.right);
    area.bottom = std::max(area.top, area.bottom);
    return true;
}

namespace {

// A recycled graphics keeps the storage of its clip regions.
GpGraphics* makeGraphics(cairo_surface_t* surface)
{
    GpGraphics* graphics = lx62::gdi::Recycler<GpGraphics>::instance().take();
    if (graphics) {
        graphics->originX = graphics->originY = 0;
        graphics->hasBaseClip = false;
        graphics->baseClip = RECT{};
        graphics->clip.infinite = true;
        graphics->hasAppliedClip = false;
        graphics->clipApplied = false;
        graphics->smoothing = SmoothingModeNone;
        graphics->interpolation = InterpolationModeDefault;
        graphics->pixelOffset = PixelOffsetModeDefault;
    } else {
        graphics = new GpGraphics;
    }
    graphics->surface = cairo_surface_reference(surface);
    graphics->cr = cairo_create(surface);
    // GDI+ starts without smoothing: shapes and clips are aliased.
    cairo_set_antialias(graphics->cr, CAIRO_ANTIALIAS_NONE);
    return graphics;
}

bool thinSolid(const GpPen* pen)
{
    return pen->dash == DashStyleSolid && pen->width <= 1.5f;
}

bool smoothed(const GpGraphics* graphics)
{
    return graphics->smoothing == SmoothingModeAntiAlias || graphics->smoothing == SmoothingModeHighQuality;
}

// Whole-pixel rectangles of one colour, gathered for one fill. An opaque colour under a clip of
// whole pixels is written straight into the surface, a batch at a time: through cairo, a path of
// many small rectangles costs a path, boxes and spans allocated for every outline. Otherwise the
// rectangles become one cairo path, filled.
class PixelFill
{
public:
    PixelFill(GpGraphics* graphics, ARGB colour) : graphics_(graphics), colour_(colour)
    {
        direct_ = (colour >> 24) == 255 && lx62::gdi::fillable(graphics->surface) && graphics->pixelClip(clip_);
        if (!direct_) {
            graphics->prepare();
            cairo_new_path(graphics->cr);
        }
    }
    PixelFill(const PixelFill&) = delete;
    PixelFill& operator=(const PixelFill&) = delete;

    void add(int x, int y, int width, int height)
    {
        if (!direct_) {
            cairo_rectangle(graphics_->cr, x, y, width, height);
            return;
        }
        x += graphics_->originX;
        y += graphics_->originY;
        const RECT r{std::max(clip_.left, x), std::max(clip_.top, y), std::min(clip_.right, x + width),
                     std::min(clip_.bottom, y + height)};
        if (r.right > r.left && r.bottom > r.top) {
            batch()[count_++] = r;
            if (count_ == kBatch) {
                flush();
            }
        }
    }

    void fill()
    {
        if (direct_) {
            flush();
        } else {
            detail::setSourceArgb(graphics_->cr, colour_);
            cairo_fill(graphics_->cr);
        }
    }

private:
    static constexpr size_t kBatch = 256;
    // One per thread, plain data: nothing to allocate or to destroy. One fill at a time.
    static RECT* batch()
    {
        thread_local RECT rects[kBatch];
        return rects;
    }
    void flush()
    {
        lx62::gdi::fillRects(graphics_->surface, batch(), count_, colour_);
        count_ = 0;
    }

    GpGraphics* graphics_;
    ARGB colour_;
    RECT clip_{};
    size_t count_ = 0;
    bool direct_ = false;
};

// A one-pixel line from pixel to pixel, both ends included, as aliased GDI+ draws it; runs along
// one axis become one rectangle each.
void plotLine(PixelFill& pixels, int x0, int y0, int x1, int y1)
{
    if (y0 == y1) {
        pixels.add(std::min(x0, x1), y0, std::abs(x1 - x0) + 1, 1);
        return;
    }
    if (x0 == x1) {
        pixels.add(x0, std::min(y0, y1), 1, std::abs(y1 - y0) + 1);
        return;
    }
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
        pixels.add(x0, y0, 1, 1);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

cairo_line_cap_t cairoCap(LineCap cap)
{
    switch (cap) {
    case LineCapRound:
        return CAIRO_LINE_CAP_ROUND;
    case LineCapSquare:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

// Strokes the current path (built on pixel centres) with a wide or dashed pen.
void strokeWide(cairo_t* cr, const GpPen* pen)
{
    const double width = std::max(1.0f, pen->width);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    double dashes[6];
    int count = 0;
    switch (pen->dash) {
    case DashStyleDash:
        dashes[0] = 3 * width, dashes[1] = width, count = 2;
        break;
    case DashStyleDot:
        dashes[0] = width, dashes[1] = width, count = 2;
        break;
    case DashStyleDashDot:
        dashes[0] = 3 * width, dashes[1] = width, dashes[2] = width, dashes[3] = width, count = 4;
        break;
    case DashStyleDashDotDot:
        dashes[0] = 3 * width, dashes[1] = width, dashes[2] = width, dashes[3] = width;
        dashes[4] = width, dashes[5] = width, count = 6;
        break;
    default:
        break;
    }
    // Caps on dashes would close the gaps of a one-pixel pattern.
    cairo_set_line_cap(cr, count ? CAIRO_LINE_CAP_BUTT : cairoCap(pen->startCap));
    cairo_set_dash(cr, dashes, count, 0);
    detail::setSourceArgb(cr, pen->colour);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void fillPixels(cairo_t* cr, ARGB colour)
{
    detail::setSourceArgb(cr, colour);
    cairo_fill(cr);
}

// The clip item a new clip of `mode` is written into, reusing the storage of the one it
// replaces; null for a mode not implemented.
detail::ClipItem* clipSlot(GpGraphics* graphics, CombineMode mode)
{
    GpRegion& clip = graphics->clip;
    if (mode == CombineModeReplace || (mode == CombineModeIntersect && clip.infinite)) {
        clip.items.resize(1);
    } else if (mode == CombineModeIntersect) {
        clip.items.emplace_back();
    } else {
        return nullptr;
    }
    clip.infinite = false;
    graphics->clipApplied = false;
    return &clip.items.back();
}

} // namespace

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics)
{
    if (!graphics) {
        return InvalidParameter;
    }
    *graphics = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    lx62::gdi::DCTarget target;
    if (!lx62::gdi::dcTarget(dc, target) || !target.surface) {
        return OutOfMemory;
    }
    GpGraphics* made = makeGraphics(target.surface);
    made->originX = target.originX;
    made->originY = target.originY;
    made->hasBaseClip = true;
    made->baseClip = target.clip;
    *graphics = made;
    return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    if (!image || !graphics) {
        return InvalidParameter;
    }
    *graphics = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    GpGraphics* made = makeGraphics(detail::data(image)->surface);
    made->imageVersion = detail::data(image)->version;
    *graphics = made;
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics)
{
    if (!graphics) {
        return InvalidParameter;
    }
    graphics->release();
    lx62::gdi::Recycler<GpGraphics>::instance().give(graphics);
    return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode)
{
    if (!graphics || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) {
        return InvalidParameter;
    }
    graphics->smoothing = mode;
    const bool smooth = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
    cairo_set_antialias(graphics->cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode)
{
    if (!graphics || !mode) {
        return InvalidParameter;
    }
    *mode = graphics->smoothing;
    return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode)
{
    if (!graphics || mode < InterpolationModeDefault || mode > InterpolationModeNearestNeighbor) {
        return InvalidParameter;
    }
    graphics->interpolation = mode;
    return Ok;
}

GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode)
{
    if (!graphics || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) {
        return InvalidParameter;
    }
    graphics->pixelOffset = mode;
    return Ok;
}

GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit)
{
    if (!graphics) {
        return InvalidParameter;
    }
    return unit == UnitPixel ? Ok : NotImplemented;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB colour)
{
    if (!graphics) {
        return InvalidParameter;
    }
    graphics->prepare();
    cairo_save(graphics->cr);
    cairo_set_operator(graphics->cr, CAIRO_OPERATOR_SOURCE);
    detail::setSourceArgb(graphics->cr, colour);
    cairo_paint(graphics->cr);
    cairo_restore(graphics->cr);
    graphics->touched();
    return Ok;
}

// --- Pens and brushes --------------------------------------------------------------------------

GpStatus GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen)
{
    if (!pen) {
        return InvalidParameter;
    }
    *pen = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    if (!(width >= 0) || (unit != UnitWorld && unit != UnitPixel)) {
        return InvalidParameter;
    }
    GpPen* made = lx62::gdi::Recycler<GpPen>::instance().take();
    if (!made) {
        made = new GpPen;
    }
    *made = GpPen{};
    made->colour = colour;
    made->width = width;
    made->unit = unit;
    *pen = made;
    return Ok;
}

GpStatus GdipDeletePen(GpPen* pen)
{
    if (!pen) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpPen>::instance().give(pen);
    return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB colour)
{
    if (!pen) {
        return InvalidParameter;
    }
    pen->colour = colour;
    return Ok;
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* colour)
{
    if (!pen || !colour) {
        return InvalidParameter;
    }
    *colour = pen->colour;
    return Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width)
{
    if (!pen || !(width >= 0)) {
        return InvalidParameter;
    }
    pen->width = width;
    return Ok;
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width)
{
    if (!pen || !width) {
        return InvalidParameter;
    }
    *width = pen->width;
    return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style)
{
    if (!pen || style < DashStyleSolid || style > DashStyleDashDotDot) {
        return InvalidParameter;
    }
    pen->dash = style;
    return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style)
{
    if (!pen || !style) {
        return InvalidParameter;
    }
    *style = pen->dash;
    return Ok;
}

GpStatus GdipSetPenLineCap197819(GpPen* pen, GpLineCap start, GpLineCap end, GpDashCap dash)
{
    if (!pen) {
        return InvalidParameter;
    }
    pen->startCap = start;
    pen->endCap = end;
    pen->dashCap = dash;
    return Ok;
}

GpStatus GdipCreateSolidFill(ARGB colour, GpSolidFill** brush)
{
    if (!brush) {
        return InvalidParameter;
    }
    *brush = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    detail::SolidFillData* made = lx62::gdi::Recycler<detail::SolidFillData>::instance().take();
    if (!made) {
        made = new detail::SolidFillData;
    }
    made->colour = colour;
    *brush = made;
    return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB colour)
{
    if (!brush) {
        return InvalidParameter;
    }
    detail::data(brush)->colour = colour;
    return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* colour)
{
    if (!brush || !colour) {
        return InvalidParameter;
    }
    *colour = detail::data(brush)->colour;
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush)
{
    if (!brush) {
        return InvalidParameter;
    }
    // Solid fills are the only brushes made here.
    lx62::gdi::Recycler<detail::SolidFillData>::instance().give(detail::data(brush));
    return Ok;
}

// --- Paths -------------------------------------------------------------------------------------

GpStatus GdipCreatePath(GpFillMode mode, GpPath** path)
{
    if (!path) {
        return InvalidParameter;
    }
    *path = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    if (mode != FillModeAlternate && mode != FillModeWinding) {
        return InvalidParameter;
    }
    GpPath* made = lx62::gdi::Recycler<GpPath>::instance().take();
    if (!made) {
        made = new GpPath;
    }
    made->figures.clear();
    made->mode = mode;
    *path = made;
    return Ok;
}

GpStatus GdipDeletePath(GpPath* path)
{
    if (!path) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpPath>::instance().give(path);
    return Ok;
}

GpStatus GdipResetPath(GpPath* path)
{
    if (!path) {
        return InvalidParameter;
    }
    path->figures.clear();
    path->mode = FillModeAlternate;
    return Ok;
}

GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height)
{
    if (!path) {
        return InvalidParameter;
    }
    detail::Figure figure;
    figure.kind = detail::Figure::Kind::Rectangle;
    figure.x = x, figure.y = y, figure.width = width, figure.height = height;
    path->figures.push_back(figure);
    return Ok;
}

GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height)
{
    if (!path) {
        return InvalidParameter;
    }
    detail::Figure figure;
    figure.kind = detail::Figure::Kind::Ellipse;
    figure.x = x, figure.y = y, figure.width = width, figure.height = height;
    path->figures.push_back(figure);
    return Ok;
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count)
{
    if (!path || !points || count < 3) {
        return InvalidParameter;
    }
    detail::Figure figure;
    figure.kind = detail::Figure::Kind::Polygon;
    figure.points.assign(points, points + count);
    path->figures.push_back(std::move(figure));
    return Ok;
}

GpStatus GdipGetPointCount(GpPath* path, INT* count)
{
    if (!path || !count) {
        return InvalidParameter;
    }
    *count = detail::pointCount(path->figures);
    return Ok;
}

// --- Clip --------------------------------------------------------------------------------------

GpStatus GdipCreateRegion(GpRegion** region)
{
    if (!region) {
        return InvalidParameter;
    }
    *region = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    // A recycled region keeps its items' storage; an infinite region's items mean nothing.
    GpRegion* made = lx62::gdi::Recycler<GpRegion>::instance().take();
    if (!made) {
        made = new GpRegion;
    }
    made->infinite = true;
    *region = made;
    return Ok;
}

GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region)
{
    if (!rect) {
        return InvalidParameter;
    }
    const Status status = GdipCreateRegion(region);
    if (status == Ok) {
        detail::ClipItem item;
        item.x = rect->X, item.y = rect->Y, item.width = rect->Width, item.height = rect->Height;
        (*region)->infinite = false;
        (*region)->items.assign(1, item);
    }
    return status;
}

GpStatus GdipDeleteRegion(GpRegion* region)
{
    if (!region) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpRegion>::instance().give(region);
    return Ok;
}

GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region)
{
    if (!graphics || !region) {
        return InvalidParameter;
    }
    detail::assignRegion(*region, graphics->clip);
    return Ok;
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode)
{
    if (!graphics || !region) {
        return InvalidParameter;
    }
    if (mode == CombineModeReplace) {
        detail::assignRegion(graphics->clip, *region);
    } else if (mode == CombineModeIntersect) {
        if (region->infinite) {
            return Ok;
        }
        if (graphics->clip.infinite) {
            detail::assignRegion(graphics->clip, *region);
        } else {
            graphics->clip.items.insert(graphics->clip.items.end(), region->items.begin(),
                                        region->items.end());
        }
    } else {
        return NotImplemented;
    }
    graphics->clipApplied = false;
    return Ok;
}

GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode)
{
    if (!graphics || !path) {
        return InvalidParameter;
    }
    detail::ClipItem* item = clipSlot(graphics, mode);
    if (!item) {
        return NotImplemented;
    }
    item->isPath = true;
    item->x = item->y = item->width = item->height = 0;
    item->figures = path->figures;
    item->mode = path->mode;
    return Ok;
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode)
{
    if (!graphics) {
        return InvalidParameter;
    }
    detail::ClipItem* item = clipSlot(graphics, mode);
    if (!item) {
        return NotImplemented;
    }
    item->isPath = false;
    item->x = x, item->y = y, item->width = width, item->height = height;
    item->figures.clear();
    item->mode = FillModeAlternate;
    return Ok;
}

GpStatus GdipResetClip(GpGraphics* graphics)
{
    if (!graphics) {
        return InvalidParameter;
    }
    graphics->clip.infinite = true;
    graphics->clipApplied = false;
    return Ok;
}

GpStatus GdipIsVisiblePointI(GpGraphics* graphics, INT x, INT y, BOOL* visible)
{
    if (!graphics || !visible) {
        return InvalidParameter;
    }
    graphics->prepare();
    *visible = cairo_in_clip(graphics->cr, x + 0.5, y + 0.5) ? 1 : 0;
    return Ok;
}

// --- Shapes ------------------------------------------------------------------------------------

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2)
{
    if (!graphics || !pen) {
        return InvalidParameter;
    }
    // Aliased thin lines are plotted pixel by pixel; smoothed ones are stroked.
    if (thinSolid(pen) && !smoothed(graphics)) {
        PixelFill pixels(graphics, pen->colour);
        plotLine(pixels, x1, y1, x2, y2);
        pixels.fill();
    } else {
        graphics->prepare();
        cairo_t* cr = graphics->cr;
        cairo_new_path(cr);
        cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
        strokeWide(cr, pen);
    }
    graphics->touched();
    return Ok;
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height)
{
    if (!graphics || !pen) {
        return InvalidParameter;
    }
    if (width < 0 || height < 0) {
        return Ok;
    }
    if (thinSolid(pen)) {
        // The outline runs through the pixels x .. x + width and y .. y + height.
        PixelFill pixels(graphics, pen->colour);
        pixels.add(x, y, width + 1, 1);
        if (height > 0) {
            pixels.add(x, y + height, width + 1, 1);
        }
        if (height > 1) {
            pixels.add(x, y + 1, 1, height - 1);
            if (width > 0) {
                pixels.add(x + width, y + 1, 1, height - 1);
            }
        }
        pixels.fill();
    } else {
        graphics->prepare();
        cairo_t* cr = graphics->cr;
        cairo_new_path(cr);
        cairo_rectangle(cr, x + 0.5, y + 0.5, width, height);
        strokeWide(cr, pen);
    }
    graphics->touched();
    return Ok;
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    if (!graphics || !brush) {
        return InvalidParameter;
    }
    if (width <= 0 || height <= 0) {
        return Ok;
    }
    graphics->prepare();
    cairo_new_path(graphics->cr);
    cairo_rectangle(graphics->cr, x, y, width, height);
    fillPixels(graphics->cr, detail::data(brush)->colour);
    graphics->touched();
    return Ok;
}

GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count)
{
    if (!graphics || !pen || !points || count <= 0) {
        return InvalidParameter;
    }
    if (thinSolid(pen)) {
        PixelFill pixels(graphics, pen->colour);
        for (INT i = 0; i < count; ++i) {
            const GpPoint& a = points[i];
            const GpPoint& b = points[(i + 1) % count];
            plotLine(pixels, a.X, a.Y, b.X, b.Y);
        }
        pixels.fill();
    } else {
        graphics->prepare();
        cairo_t* cr = graphics->cr;
        cairo_new_path(cr);
        cairo_move_to(cr, points[0].X + 0.5, points[0].Y + 0.5);
        for (INT i = 1; i < count; ++i) {
            cairo_line_to(cr, points[i].X + 0.5, points[i].Y + 0.5);
        }
        cairo_close_path(cr);
        strokeWide(cr, pen);
    }
    graphics->touched();
    return Ok;
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                          GpFillMode mode)
{
    if (!graphics || !brush || !points || count <= 0) {
        return InvalidParameter;
    }
    if (count < 3) {
        return Ok;
    }
    graphics->prepare();
    cairo_t* cr = graphics->cr;
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) {
        cairo_line_to(cr, points[i].X, points[i].Y);
    }
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, mode == FillModeAlternate ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    fillPixels(cr, detail::data(brush)->colour);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    graphics->touched();
    return Ok;
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height)
{
    if (!graphics || !brush) {
        return InvalidParameter;
    }
    graphics->prepare();
    cairo_new_path(graphics->cr);
    detail::Figure figure;
    figure.kind = detail::Figure::Kind::Ellipse;
    figure.x = x, figure.y = y, figure.width = width, figure.height = height;
    detail::appendFigure(graphics->cr, figure);
    fillPixels(graphics->cr, detail::data(brush)->colour);
    graphics->touched();
    return Ok;
}

} // namespace Gdiplus
