// Images: bitmaps in memory, PNG decoding and encoding, pixels, and drawing images with keys,
// colour matrices and stretching.
#include "platform/gdiplus/GdiPlusObjects.h"
#include "platform/gdiplus/PixelCopy.h"
#include "platform/gdiplus/PngFile.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Gdiplus {

detail::ImageData::~ImageData()
{
    if (keyed) {
        cairo_surface_destroy(keyed);
    }
    if (surface) {
        cairo_surface_destroy(surface);
    }
}

namespace {

uint32_t* row(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

uint32_t premultiply(ARGB colour)
{
    const uint32_t a = colour >> 24;
    if (a == 255) {
        return colour;
    }
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((colour >> 16) & 255) << 16) | (scale((colour >> 8) & 255) << 8) |
           scale(colour & 255);
}

ARGB unpremultiply(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 255) {
        return pixel;
    }
    if (a == 0) {
        return 0;
    }
    auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (scale((pixel >> 16) & 255) << 16) | (scale((pixel >> 8) & 255) << 8) |
           scale(pixel & 255);
}

// A pixel of an ARGB32 or RGB24 surface as non-premultiplied ARGB.
ARGB readPixel(cairo_surface_t* surface, int x, int y)
{
    const uint32_t p = row(surface, y)[x];
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        return p | 0xFF000000;
    }
    return unpremultiply(p);
}

bool inKeyRange(ARGB colour, ARGB low, ARGB high)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (colour >> shift) & 255;
        if (c < ((low >> shift) & 255) || c > ((high >> shift) & 255)) {
            return false;
        }
    }
    return true;
}

// The image without its keyed pixels, made once per key range and change of the image.
cairo_surface_t* keyedSurface(detail::ImageData* image, ARGB low, ARGB high)
{
    if (image->keyed && image->keyLow == low && image->keyHigh == high &&
        image->keyedVersion == *image->version) {
        return image->keyed;
    }
    if (image->keyed) {
        cairo_surface_destroy(image->keyed);
        image->keyed = nullptr;
    }
    cairo_surface_t* keyed = detail::createSurface(CAIRO_FORMAT_ARGB32, image->width, image->height);
    if (!keyed) {
        return nullptr;
    }
    cairo_surface_flush(image->surface);
    cairo_surface_flush(keyed);
    const bool opaque = cairo_image_surface_get_format(image->surface) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < image->height; ++y) {
        const uint32_t* in = row(image->surface, y);
        uint32_t* out = row(keyed, y);
        for (int x = 0; x < image->width; ++x) {
            const uint32_t p = opaque ? in[x] | 0xFF000000 : in[x];
            out[x] = (p >> 24) != 0 && inKeyRange(unpremultiply(p), low, high) ? 0 : p;
        }
    }
    cairo_surface_mark_dirty(keyed);
    image->keyed = keyed;
    image->keyLow = low;
    image->keyHigh = high;
    image->keyedVersion = *image->version;
    return keyed;
}

bool alphaOnly(const ColorMatrix& m)
{
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (i == 3 && j == 3) {
                continue;
            }
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

// Applies a general colour matrix (row vector times matrix, colours in 0..1) to a copy of the area.
cairo_surface_t* transformed(cairo_surface_t* source, int sx, int sy, int width, int height,
                             const ColorMatrix& m)
{
    cairo_surface_t* out = detail::createSurface(CAIRO_FORMAT_ARGB32, width, height);
    if (!out) {
        return nullptr;
    }
    const int sourceWidth = cairo_image_surface_get_width(source);
    const int sourceHeight = cairo_image_surface_get_height(source);
    cairo_surface_flush(source);
    cairo_surface_flush(out);
    for (int y = 0; y < height; ++y) {
        uint32_t* line = row(out, y);
        for (int x = 0; x < width; ++x) {
            const int px = sx + x, py = sy + y;
            if (px < 0 || py < 0 || px >= sourceWidth || py >= sourceHeight) {
                line[x] = 0;
                continue;
            }
            const ARGB c = readPixel(source, px, py);
            const float in[5] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
                                 (c >> 24) / 255.0f, 1.0f};
            uint32_t channels[4];
            for (int j = 0; j < 4; ++j) {
                float v = 0;
                for (int i = 0; i < 5; ++i) {
                    v += in[i] * m.m[i][j];
                }
                channels[j] = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
            line[x] =
                premultiply((channels[3] << 24) | (channels[0] << 16) | (channels[1] << 8) | channels[2]);
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

detail::ImageData* adopt(cairo_surface_t* surface)
{
    auto* bitmap = new detail::ImageData;
    bitmap->surface = surface;
    bitmap->width = cairo_image_surface_get_width(surface);
    bitmap->height = cairo_image_surface_get_height(surface);
    return bitmap;
}

struct PngReader
{
    const std::vector<unsigned char>* bytes;
    size_t position = 0;

    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<PngReader*>(closure);
        if (self->bytes->size() - self->position < length) {
            return CAIRO_STATUS_READ_ERROR;
        }
        std::memcpy(data, self->bytes->data() + self->position, length);
        self->position += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

// An unscaled, opaque-or-keyed draw of the source's (sx, sy) to the graphics' (dx, dy), copied
// straight when the clip is a rectangle of whole pixels; false to draw through cairo.
bool copyClipped(GpGraphics* graphics, cairo_surface_t* source, int sx, int sy, int dx, int dy, int width,
                 int height)
{
    RECT clip{};
    if (!graphics->pixelClip(clip)) {
        return false;
    }
    const int left = std::max<int>(clip.left, dx + graphics->originX);
    const int top = std::max<int>(clip.top, dy + graphics->originY);
    const int right = std::min<int>(clip.right, dx + graphics->originX + width);
    const int bottom = std::min<int>(clip.bottom, dy + graphics->originY + height);
    if (right <= left || bottom <= top) {
        return true;
    }
    return lx62::gdi::copyPixels(source, sx + left - (dx + graphics->originX), sy + top - (dy + graphics->originY),
                                 graphics->surface, left, top, right - left, bottom - top, lx62::gdi::CopyMode::Over);
}

} // namespace

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap)
{
    if (!bitmap) {
        return InvalidParameter;
    }
    *bitmap = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    if (width <= 0 || height <= 0 ||
        (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB &&
         format != PixelFormat32bppRGB) ||
        (scan0 && stride < width * 4)) {
        return InvalidParameter;
    }
    cairo_surface_t* surface = detail::createSurface(
        format == PixelFormat32bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    if (!surface) {
        return OutOfMemory;
    }
    if (scan0) {
        cairo_surface_flush(surface);
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(scan0 + static_cast<ptrdiff_t>(y) * stride);
            uint32_t* out = row(surface, y);
            for (int x = 0; x < width; ++x) {
                out[x] = format == PixelFormat32bppARGB ? premultiply(in[x]) : in[x];
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    *bitmap = adopt(surface);
    return Ok;
}

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image)
{
    if (!stream || !image) {
        return InvalidParameter;
    }
    *image = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[16384];
    while (true) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(hr)) {
            return Win32Error;
        }
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (read < sizeof chunk) {
            break;
        }
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        return UnknownImageFormat;
    }
    PngReader reader{&bytes};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        const bool memory = cairo_surface_status(decoded) == CAIRO_STATUS_NO_MEMORY;
        cairo_surface_destroy(decoded);
        return memory ? OutOfMemory : UnknownImageFormat;
    }
    // One pixel format inside: premultiplied ARGB32.
    cairo_surface_t* surface = decoded;
    if (cairo_image_surface_get_format(decoded) != CAIRO_FORMAT_ARGB32) {
        surface = detail::createSurface(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(decoded),
                                        cairo_image_surface_get_height(decoded));
        if (!surface) {
            cairo_surface_destroy(decoded);
            return OutOfMemory;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(decoded);
    }
    *image = adopt(surface);
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image)
{
    if (!image) {
        return InvalidParameter;
    }
    delete detail::data(image);
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width)
{
    if (!image || !width) {
        return InvalidParameter;
    }
    *width = static_cast<UINT>(detail::data(image)->width);
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (!image || !height) {
        return InvalidParameter;
    }
    *height = static_cast<UINT>(detail::data(image)->height);
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* image, INT x, INT y, ARGB* colour)
{
    detail::ImageData* bitmap = image ? detail::data(image) : nullptr;
    if (!bitmap || !colour || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
        return InvalidParameter;
    }
    cairo_surface_flush(bitmap->surface);
    *colour = readPixel(bitmap->surface, x, y);
    return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* image, INT x, INT y, ARGB colour)
{
    detail::ImageData* bitmap = image ? detail::data(image) : nullptr;
    if (!bitmap || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
        return InvalidParameter;
    }
    cairo_surface_flush(bitmap->surface);
    const bool opaque = cairo_image_surface_get_format(bitmap->surface) == CAIRO_FORMAT_RGB24;
    row(bitmap->surface, y)[x] = opaque ? (colour | 0xFF000000) : premultiply(colour);
    cairo_surface_mark_dirty(bitmap->surface);
    ++*bitmap->version;
    return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                             const EncoderParameters* parameters)
{
    if (!image || !fileName || !encoder) {
        return InvalidParameter;
    }
    if (*encoder != PngEncoderClsid || parameters) {
        return NotImplemented;
    }
    // Nobody sees half a file, and a full disk keeps the old one.
    std::string error;
    return lx62::gdiplus::savePng(detail::data(image)->surface, lx62::text::utf16ToUtf8(fileName), error)
               ? Ok
               : Win32Error;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes)
{
    if (!attributes) {
        return InvalidParameter;
    }
    *attributes = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    GpImageAttributes* made = lx62::gdi::Recycler<GpImageAttributes>::instance().take();
    if (!made) {
        made = new GpImageAttributes;
    }
    *made = GpImageAttributes{};
    *attributes = made;
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes)
{
    if (!attributes) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpImageAttributes>::instance().give(attributes);
    return Ok;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                         ARGB low, ARGB high)
{
    if (!attributes || (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap)) {
        return InvalidParameter;
    }
    attributes->keyEnabled = enable != 0;
    attributes->keyLow = low;
    attributes->keyHigh = high;
    return Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type, BOOL enable,
                                           const ColorMatrix* matrix, const ColorMatrix*,
                                           ColorMatrixFlags flags)
{
    if (!attributes || (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) ||
        (enable && !matrix) || flags != ColorMatrixFlagsDefault) {
        return InvalidParameter;
    }
    attributes->matrixEnabled = enable != 0;
    if (matrix) {
        attributes->matrix = *matrix;
    }
    return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* picture, INT dx, INT dy, INT dwidth,
                                INT dheight, INT sx, INT sy, INT swidth, INT sheight, GpUnit sourceUnit,
                                const GpImageAttributes* attributes, DrawImageAbort, void*)
{
    if (!graphics || !picture) {
        return InvalidParameter;
    }
    detail::ImageData* image = detail::data(picture);
    if (sourceUnit != UnitPixel && sourceUnit != UnitWorld) {
        return NotImplemented;
    }
    if (dwidth <= 0 || dheight <= 0 || swidth <= 0 || sheight <= 0) {
        return Ok;
    }
    cairo_surface_t* source = image->surface;
    cairo_surface_flush(source);
    double alpha = 1.0;
    cairo_surface_t* owned = nullptr;
    if (attributes && attributes->keyEnabled) {
        source = keyedSurface(image, attributes->keyLow, attributes->keyHigh);
        if (!source) {
            return OutOfMemory;
        }
    }
    if (attributes && attributes->matrixEnabled) {
        if (alphaOnly(attributes->matrix)) {
            alpha = std::clamp(attributes->matrix.m[3][3], 0.0f, 1.0f);
        } else {
            owned = transformed(source, sx, sy, swidth, sheight, attributes->matrix);
            if (!owned) {
                return OutOfMemory;
            }
            source = owned;
            sx = 0;
            sy = 0;
        }
    }

    if (dwidth == swidth && dheight == sheight && alpha >= 1.0 &&
        copyClipped(graphics, source, sx, sy, dx, dy, dwidth, dheight)) {
        if (owned) {
            cairo_surface_destroy(owned);
        }
        graphics->touched();
        return Ok;
    }

    graphics->prepare();
    cairo_t* cr = graphics->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dx, dy, dwidth, dheight);
    cairo_clip(cr);
    cairo_pattern_t* pattern = nullptr;
    cairo_surface_t* part = nullptr;
    if (dwidth == swidth && dheight == sheight) {
        pattern = cairo_pattern_create_for_surface(source);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, sx - dx, sy - dy);
        cairo_pattern_set_matrix(pattern, &m);
    } else {
        // The source rectangle alone, so that filtering at its edges never reaches the
        // neighbouring frames of a strip.
        const int width = cairo_image_surface_get_width(source);
        const int height = cairo_image_surface_get_height(source);
        const int left = std::max(sx, 0), top = std::max(sy, 0);
        const int right = std::min(sx + swidth, width), bottom = std::min(sy + sheight, height);
        if (right > left && bottom > top) {
            part = cairo_surface_create_for_rectangle(source, left, top, right - left, bottom - top);
            pattern = cairo_pattern_create_for_surface(part);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            const double scaleX = static_cast<double>(swidth) / dwidth;
            const double scaleY = static_cast<double>(sheight) / dheight;
            // Destination pixel -> source pixel of the part.
            cairo_matrix_t m;
            cairo_matrix_init(&m, scaleX, 0, 0, scaleY, sx - left - dx * scaleX, sy - top - dy * scaleY);
            cairo_pattern_set_matrix(pattern, &m);
            // Only the destination area the existing source pixels map to.
            cairo_rectangle(cr, dx + (left - sx) / scaleX, dy + (top - sy) / scaleY, (right - left) / scaleX,
                            (bottom - top) / scaleY);
            cairo_clip(cr);
        }
    }
    if (pattern) {
        cairo_set_source(cr, pattern);
        if (alpha >= 1.0) {
            cairo_paint(cr);
        } else {
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
    if (part) {
        cairo_surface_destroy(part);
    }
    if (owned) {
        cairo_surface_destroy(owned);
    }
    graphics->touched();
    return Ok;
}

} // namespace Gdiplus
