// Pictures for the tests of what the programs show: their PNGs, and the whole X screen (the test's
// private Xvfb) as a person sees it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Last: Xlib defines macros (None, Status, ...) that would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lx62::testing {

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels.at(size_t(y * width + x)) & 0xFFFFFFu; }
    // 0xAARRGGBB as stored (premultiplied).
    uint32_t argb(int x, int y) const { return pixels.at(size_t(y * width + x)); }
};

inline std::optional<Picture> readPng(const std::filesystem::path& path)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    std::optional<Picture> picture;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        picture.emplace();
        picture->width = cairo_image_surface_get_width(image);
        picture->height = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < picture->height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) + y * stride);
            picture->pixels.insert(picture->pixels.end(), row, row + picture->width);
        }
    }
    cairo_surface_destroy(image);
    return picture;
}

inline std::optional<Picture> grabScreen(Display* display)
{
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return picture;
}

inline void writePng(const Picture& picture, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width; ++x) {
            row[x] = picture.at(x, y);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

} // namespace lx62::testing
