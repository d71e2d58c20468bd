#include "extension/tools/BmpFromPng.h"

#include <cairo.h>

namespace lx62::extension::krf {

namespace {

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

bool bmpFromPng(const std::string& path, std::vector<uint8_t>& bmp, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);

    bmp.clear();
    bmp.push_back('B');
    bmp.push_back('M');
    putLe(bmp, 14 + 40 + imageSize, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 14 + 40, 4);
    putLe(bmp, 40, 4);
    putLe(bmp, static_cast<uint32_t>(width), 4);
    putLe(bmp, static_cast<uint32_t>(height), 4);
    putLe(bmp, 1, 2);
    putLe(bmp, 24, 2);
    putLe(bmp, 0, 4);
    putLe(bmp, imageSize, 4);
    putLe(bmp, 2835, 4); // 72 dots per inch
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Premultiplied ARGB: over black, the colour channels are the pixel as it stands.
            const uint32_t pixel = format == CAIRO_FORMAT_A8 ? 0 : row[x];
            bmp.push_back(static_cast<uint8_t>(pixel));
            bmp.push_back(static_cast<uint8_t>(pixel >> 8));
            bmp.push_back(static_cast<uint8_t>(pixel >> 16));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowSize; ++pad) {
            bmp.push_back(0);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

} // namespace lx62::extension::krf
