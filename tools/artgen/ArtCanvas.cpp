#include "tools/artgen/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace lx62::artgen {

namespace {
} // namespace

ArtCanvas::ArtCanvas(int width, int height)
{
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    // Fixed font options: the output must not follow the desktop's hinting settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

ArtCanvas::~ArtCanvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool ArtCanvas::ok() const
{
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
           cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

void ArtCanvas::setColour(const Rgba& colour) const
{
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
}

void ArtCanvas::roundedRect(double x, double y, double w, double h, double radius) const
{
    const double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    if (r <= 0) {
        cairo_rectangle(cr_, x, y, w, h);
        return;
    }
    cairo_arc(cr_, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr_, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr_);
}

void ArtCanvas::fillGradient(double x, double y, double w, double h, double radius, const Rgba& top,
                             const Rgba& bottom) const
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    roundedRect(x, y, w, h, radius);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void ArtCanvas::strokeBox(double x, double y, double w, double h, double radius, const Rgba& colour) const
{
    roundedRect(x + 0.5, y + 0.5, w - 1, h - 1, radius);
    setColour(colour);
    cairo_set_line_width(cr_, 1);
    cairo_stroke(cr_);
}

void ArtCanvas::selectFont(double size, bool bold) const
{
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
}

void ArtCanvas::textCentred(double x, double y, double w, double h, std::string_view text, double size,
                            bool bold, const Rgba& colour) const
{
    if (text.empty()) {
        return;
    }
    const std::string owned(text);
    cairo_text_extents_t extents;
    for (;;) {
        selectFont(size, bold);
        cairo_text_extents(cr_, owned.c_str(), &extents);
        if (extents.width <= w - 2 || size <= 5) {
            break;
        }
        size -= 0.5;
    }
    // Centre on the capital height so that texts with and without descenders sit alike.
    cairo_text_extents_t capital;
    cairo_text_extents(cr_, "H", &capital);
    const double left = x + (w - extents.width) / 2 - extents.x_bearing;
    const double baseline = y + (h + capital.height) / 2;
    cairo_move_to(cr_, std::round(left), std::round(baseline));
    setColour(colour);
    cairo_show_text(cr_, owned.c_str());
}

void ArtCanvas::glyphCentred(double x, double y, double w, double h, std::string_view text, double size,
                             bool bold, const Rgba& colour) const
{
    if (text.empty()) {
        return;
    }
    const std::string owned(text);
    selectFont(size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, owned.c_str(), &extents);
    cairo_text_extents_t capital;
    cairo_text_extents(cr_, "0", &capital);
    const double left = x + (w - extents.x_advance) / 2;
    const double baseline = y + (h + capital.height) / 2;
    cairo_move_to(cr_, std::round(left), std::round(baseline));
    setColour(colour);
    cairo_show_text(cr_, owned.c_str());
}

void ArtCanvas::textAt(double x, double y, std::string_view text, double size, bool bold,
                       const Rgba& colour) const
{
    const std::string owned(text);
    selectFont(size, bold);
    cairo_text_extents_t capital;
    cairo_text_extents(cr_, "H", &capital);
    cairo_move_to(cr_, x, std::round(y + capital.height));
    setColour(colour);
    cairo_show_text(cr_, owned.c_str());
}

} // namespace lx62::artgen
