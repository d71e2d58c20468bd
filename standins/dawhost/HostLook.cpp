#include "standins/dawhost/HostLook.h"

#include "platform/gdiplus/PngFile.h"

#include <algorithm>
#include <cmath>

namespace lx62::dawhost {

void setColour(cairo_t* cr, Colour c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double size,
              Colour colour, Align align, bool bold)
{
    if (text.empty() || w <= 0 || h <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double left = x;
    if (align == Align::Centre) {
        left = x + (w - extents.x_advance) / 2;
    } else if (align == Align::Right) {
        left = x + w - extents.x_advance;
    }
    left = std::max(left, x);
    const double baseline = y + (h + font.ascent - font.descent) / 2;
    setColour(cr, colour);
    cairo_move_to(cr, std::round(left), std::round(baseline));
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& text, double size)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

bool writeImagePng(cairo_surface_t* image, const std::string& path, std::string& error)
{
    return lx62::gdiplus::savePng(image, path, error);
}

} // namespace lx62::dawhost
