#include "platform/x11/PutImage.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace lx62::x11 {

namespace {

constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kGreen = 0x00FF00;
constexpr unsigned long kBlue = 0x0000FF;

Visual* trueColourVisual(Display* display)
{
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return visual && (visual->c_class == TrueColor || visual->c_class == DirectColor) ? visual : nullptr;
}

// An 8-bit channel in the place and width of a visual's mask.
unsigned long channel(uint32_t value, unsigned long mask)
{
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << std::countr_zero(mask)) & mask;
}

} // namespace

bool showsPictures(Display* display)
{
    return trueColourVisual(display) != nullptr;
}

bool putImage(Display* display, Drawable target, cairo_surface_t* image, int x, int y, int width, int height)
{
    Visual* visual = trueColourVisual(display);
    if (!visual || !image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    cairo_surface_flush(image);
    const int imageWidth = cairo_image_surface_get_width(image);
    const int imageHeight = cairo_image_surface_get_height(image);
    const int left = std::clamp(x, 0, imageWidth);
    const int top = std::clamp(y, 0, imageHeight);
    const int right = std::clamp(x + std::max(0, width), left, imageWidth);
    const int bottom = std::clamp(y + std::max(0, height), top, imageHeight);
    if (right <= left || bottom <= top) {
        return false;
    }
    auto* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int screen = DefaultScreen(display);
    const int depth = DefaultDepth(display, screen);
    GC gc = DefaultGC(display, screen);
    if (visual->red_mask == kRed && visual->green_mask == kGreen && visual->blue_mask == kBlue) {
        // The image's own pixels (32-bit words 0x00RRGGBB in this machine's byte order); Xlib
        // turns them into the server's format where that differs.
        constexpr int kNativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        XImage picture{};
        picture.width = imageWidth;
        picture.height = imageHeight;
        picture.format = ZPixmap;
        picture.data = reinterpret_cast<char*>(pixels);
        picture.byte_order = kNativeOrder;
        picture.bitmap_unit = 32;
        picture.bitmap_bit_order = kNativeOrder;
        picture.bitmap_pad = 32;
        picture.depth = depth;
        picture.bytes_per_line = stride;
        picture.bits_per_pixel = 32;
        picture.red_mask = kRed;
        picture.green_mask = kGreen;
        picture.blue_mask = kBlue;
        if (!XInitImage(&picture)) {
            return false;
        }
        XPutImage(display, target, gc, &picture, left, top, left, top, static_cast<unsigned>(right - left),
                  static_cast<unsigned>(bottom - top));
        return true;
    }
    // Another true-colour layout (16 or 30 bits): each pixel in the visual's own form.
    XImage* picture = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), 32, 0);
    if (!picture) {
        return false;
    }
    picture->data = static_cast<char*>(std::malloc(static_cast<size_t>(picture->bytes_per_line) * picture->height));
    if (!picture->data) {
        XDestroyImage(picture);
        return false;
    }
    for (int row = top; row < bottom; ++row) {
        const auto* line = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(row) * stride);
        for (int column = left; column < right; ++column) {
            const uint32_t pixel = line[column];
            XPutPixel(picture, column - left, row - top,
                      channel((pixel >> 16) & 0xFF, visual->red_mask) |
                          channel((pixel >> 8) & 0xFF, visual->green_mask) | channel(pixel & 0xFF, visual->blue_mask));
        }
    }
    XPutImage(display, target, gc, picture, 0, 0, left, top, static_cast<unsigned>(right - left),
              static_cast<unsigned>(bottom - top));
    XDestroyImage(picture);
    return true;
}

} // namespace lx62::x11
