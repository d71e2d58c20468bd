// Inside the GDI+ layer: what its opaque objects hold. Not for callers of the flat API.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/Recycler.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {

namespace detail {

bool started();

// Rectangles, ellipses and polygons, in the order they were added.
struct Figure
{
    enum class Kind
    {
        Rectangle,
        Ellipse,
        Polygon
    };
    Kind kind = Kind::Rectangle;
    double x = 0, y = 0, width = 0, height = 0; // rectangle and ellipse bounds
    std::vector<GpPoint> points;                // polygon
};

bool operator==(const Figure& a, const Figure& b);

// Adds the figure, or the figures, to the context's current path.
void appendFigure(cairo_t* cr, const Figure& figure);
void appendFigures(cairo_t* cr, const std::vector<Figure>& figures);
// Points the path holds as GDI+ counts them (an ellipse is four Bezier curves: 13 points).
int pointCount(const std::vector<Figure>& figures);

// One part of a clip: a rectangle, or the inside of a path under its fill mode.
struct ClipItem
{
    bool isPath = false;
    double x = 0, y = 0, width = 0, height = 0;
    std::vector<Figure> figures;
    FillMode mode = FillModeAlternate;
};

bool operator==(const ClipItem& a, const ClipItem& b);

// Premultiplied ARGB32 with alpha, RGB24 without.
cairo_surface_t* createSurface(cairo_format_t format, int width, int height);
void setSourceArgb(cairo_t* cr, ARGB colour);

} // namespace detail

struct GpRegion
{
    // Infinite (the items mean nothing then; they keep their storage for later), or the
    // intersection of the items.
    bool infinite = true;
    std::vector<detail::ClipItem> items;
};

struct GpPath
{
    FillMode mode = FillModeAlternate;
    std::vector<detail::Figure> figures;
};

struct GpPen
{
    ARGB colour = 0xFF000000;
    REAL width = 1.0f;
    Unit unit = UnitWorld;
    DashStyle dash = DashStyleSolid;
    LineCap startCap = LineCapFlat;
    LineCap endCap = LineCapFlat;
    DashCap dashCap = DashCapFlat;
};

namespace detail {

struct SolidFillData : GpSolidFill
{
    ARGB colour = 0xFF000000;
};

inline SolidFillData* data(GpBrush* brush)
{
    return static_cast<SolidFillData*>(static_cast<GpSolidFill*>(brush));
}
inline const SolidFillData* data(const GpBrush* brush)
{
    return static_cast<const SolidFillData*>(static_cast<const GpSolidFill*>(brush));
}

struct ImageData : GpBitmap
{
    ImageData() = default;
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    cairo_surface_t* surface = nullptr; // ARGB32 or RGB24
    int width = 0;
    int height = 0;
    // Counts changes of the pixels, so derived copies know when they are stale. Shared with the
    // graphics drawing into the image, which may outlive it.
    std::shared_ptr<uint64_t> version = std::make_shared<uint64_t>(0);
    // The image with colour-keyed pixels left out, for the last key range used.
    cairo_surface_t* keyed = nullptr;
    ARGB keyLow = 0;
    ARGB keyHigh = 0;
    uint64_t keyedVersion = 0;
};

inline ImageData* data(GpImage* image)
{
    return static_cast<ImageData*>(static_cast<GpBitmap*>(image));
}

} // namespace detail

struct GpImageAttributes
{
    bool keyEnabled = false;
    ARGB keyLow = 0;
    ARGB keyHigh = 0;
    bool matrixEnabled = false;
    ColorMatrix matrix{};
};

struct GpGraphics
{
    ~GpGraphics();
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int originX = 0;
    int originY = 0;
    bool hasBaseClip = false;
    RECT baseClip{};
    GpRegion clip;
    // The region the cairo clip was last built from: a clip set back to it needs no new cairo
    // clip (the region and its figures keep their storage between operations).
    GpRegion appliedClip;
    bool hasAppliedClip = false;
    std::shared_ptr<uint64_t> imageVersion; // null on a device context
    bool clipApplied = false;
    SmoothingMode smoothing = SmoothingModeNone;
    InterpolationMode interpolation = InterpolationModeDefault;
    PixelOffsetMode pixelOffset = PixelOffsetModeDefault;

    // Drops the cairo context and the surface (a recycled graphics keeps the rest).
    void release();
    // Brings the cairo clip in line with the base clip and the region, when it changed.
    void prepare();
    // What the clip leaves of the surface, in surface pixels; false when that is no rectangle
    // of whole pixels (a path in the clip), which only cairo can clip to.
    bool pixelClip(RECT& area) const;
    void touched()
    {
        if (imageVersion) {
            ++*imageVersion;
        }
    }
};

struct FaceInfo;

struct GpFontFamily
{
    std::string family; // the installed family the name resolved to
};

struct GpFont
{
    ~GpFont();
    std::string family;
    const FaceInfo* face = nullptr;
    REAL size = 0;   // in `unit`
    REAL pixels = 0; // em size in pixels
    INT style = 0;
    Unit unit = UnitPixel;
    cairo_scaled_font_t* scaled = nullptr;
};

struct GpStringFormat
{
    INT flags = 0;
    StringAlignment align = StringAlignmentNear;
};

struct GpFontCollection
{
};

} // namespace Gdiplus
