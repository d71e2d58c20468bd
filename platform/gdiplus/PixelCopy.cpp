#include "platform/gdiplus/PixelCopy.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace lx62::gdi {

namespace {

// A pixman image is not safe to use from two threads at once (it validates itself lazily):
// the copies are made one at a time.
std::mutex copying;

// The pixman image over the surface's pixels, made at the first copy and kept with the surface.
pixman_image_t* pixmanImageOf(cairo_surface_t* surface)
{
    static const cairo_user_data_key_t key{};
    if (auto* kept = static_cast<pixman_image_t*>(cairo_surface_get_user_data(surface, &key))) {
        return kept;
    }
    pixman_format_code_t format;
    switch (cairo_image_surface_get_format(surface)) {
    case CAIRO_FORMAT_ARGB32:
        format = PIXMAN_a8r8g8b8;
        break;
    case CAIRO_FORMAT_RGB24:
        format = PIXMAN_x8r8g8b8;
        break;
    default:
        return nullptr;
    }
    pixman_image_t* image = pixman_image_create_bits(
        format, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), cairo_image_surface_get_stride(surface));
    if (!image) {
        return nullptr;
    }
    if (cairo_surface_set_user_data(surface, &key, image,
                                    [](void* kept) { pixman_image_unref(static_cast<pixman_image_t*>(kept)); }) !=
        CAIRO_STATUS_SUCCESS) {
        pixman_image_unref(image);
        return nullptr;
    }
    return image;
}

bool isImage(cairo_surface_t* surface)
{
    return surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_data(surface);
}

} // namespace

bool copyPixels(cairo_surface_t* source, int sx, int sy, cairo_surface_t* target, int x, int y, int width,
                int height, CopyMode mode)
{
    if (!isImage(source) || !isImage(target) || source == target) {
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    if (sx < 0 || sy < 0 || sx + width > cairo_image_surface_get_width(source) ||
        sy + height > cairo_image_surface_get_height(source)) {
        return false;
    }
    cairo_surface_flush(source);
    cairo_surface_flush(target);
    {
        std::lock_guard lock(copying);
        pixman_image_t* from = pixmanImageOf(source);
        pixman_image_t* to = pixmanImageOf(target);
        if (!from || !to) {
            return false;
        }
        pixman_image_composite32(mode == CopyMode::Source ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, from, nullptr, to, sx, sy,
                                 0, 0, x, y, width, height);
    }
    cairo_surface_mark_dirty_rectangle(target, x, y, width, height);
    return true;
}

bool fillable(cairo_surface_t* target)
{
    return isImage(target) && (cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 ||
                               cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24);
}

void fillRects(cairo_surface_t* target, const RECT* rects, size_t count, uint32_t pixel)
{
    if (count == 0) {
        return;
    }
    cairo_surface_flush(target);
    auto* bits = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
    const int stride = cairo_image_surface_get_stride(target) / 4;
    RECT bounds = rects[0];
    for (size_t i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        pixman_fill(bits, stride, 32, r.left, r.top, r.right - r.left, r.bottom - r.top, pixel);
        bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                      std::max(bounds.bottom, r.bottom)};
    }
    cairo_surface_mark_dirty_rectangle(target, bounds.left, bounds.top, bounds.right - bounds.left,
                                       bounds.bottom - bounds.top);
}

} // namespace lx62::gdi
