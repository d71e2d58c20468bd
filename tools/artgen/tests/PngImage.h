// A PNG read back for pixel checks (cairo's ARGB32, so opaque pixels read as 0xFFRRGGBB).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace lx62::artgen::test {

class PngImage
{
public:
    explicit PngImage(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str()))
    {
    }
    ~PngImage() { cairo_surface_destroy(surface_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    uint32_t pixel(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    static int alpha(uint32_t p) { return p >> 24; }
    static int red(uint32_t p) { return (p >> 16) & 255; }
    static int green(uint32_t p) { return (p >> 8) & 255; }
    static int blue(uint32_t p) { return p & 255; }

private:
    cairo_surface_t* surface_;
};

} // namespace lx62::artgen::test
