#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace lx62::gdiplus {

// Writes `surface` as a PNG file in place of `path`: encoded whole first, then replaced through
// platform/file, so a full disk keeps the old picture. False with the reason in `error`.
bool savePng(cairo_surface_t* surface, const std::string& path, std::string& error);

} // namespace lx62::gdiplus
