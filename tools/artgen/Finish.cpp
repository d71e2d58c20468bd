#include "tools/artgen/Finish.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace lx62::artgen {

namespace {


// Small, fast and the same on every machine.
struct Noise
{
    uint32_t state;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFFFF) / double(0xFFFFFF) - 0.5;
    }
};

uint8_t adjust(uint32_t channel, uint32_t alpha, double delta)
{
    const double v = static_cast<double>(channel) + delta * alpha;
    return static_cast<uint8_t>(std::clamp(v, 0.0, static_cast<double>(alpha)));
}

} // namespace

uint32_t Finish::seedOf(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash | 1;
}

void Finish::grain(const ArtCanvas& canvas, double x, double y, double w, double h, double strength,
                   bool brushed, uint32_t seed)
{
    cairo_t* cr = canvas.cr();
    double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_surface_t* surface = canvas.surface();
    cairo_surface_flush(surface);
    const int sw = cairo_image_surface_get_width(surface);
    const int sh = cairo_image_surface_get_height(surface);
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(sw, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(sh, static_cast<int>(std::ceil(y1)));
    if (right <= left || bottom <= top) {
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Noise noise{seed};
    std::vector<double> streak(static_cast<size_t>(right - left), 0.0);
    for (int py = top; py < bottom; ++py) {
        auto* line = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(py) * stride);
        const double rowTone = brushed ? noise.next() * 0.5 : 0.0;
        double run = 0;
        for (int px = left; px < right; ++px) {
            double delta = noise.next();
            if (brushed) {
                // Streaks: a slow random walk along the row, kept from the row above in part.
                run = run * 0.92 + noise.next() * 0.35;
                double& s = streak[static_cast<size_t>(px - left)];
                s = s * 0.35 + run * 0.65;
                delta = delta * 0.35 + s + rowTone;
            }
            const uint32_t p = line[px];
            const uint32_t a = p >> 24;
            if (a == 0) {
                continue;
            }
            const double d = delta * strength;
            line[px] = a << 24 | uint32_t(adjust((p >> 16) & 255, a, d)) << 16 |
                       uint32_t(adjust((p >> 8) & 255, a, d)) << 8 | adjust(p & 255, a, d);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Finish::bevel(const ArtCanvas& canvas, double x, double y, double w, double h, double radius,
                   bool sunken, double strength)
{
    cairo_t* cr = canvas.cr();
    const Rgba light{1, 1, 1, 0.55 * strength};
    const Rgba dark{0, 0, 0, 0.65 * strength};
    const Rgba& topLeft = sunken ? dark : light;
    const Rgba& bottomRight = sunken ? light : dark;
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    // Top and left edge.
    canvas.roundedRect(x + 0.5, y + 0.5, w - 1, h - 1, radius);
    cairo_clip(cr);
    cairo_pattern_t* edge = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(edge, 0, topLeft.r, topLeft.g, topLeft.b, topLeft.a);
    cairo_pattern_add_color_stop_rgba(edge, 0.5, topLeft.r, topLeft.g, topLeft.b, 0);
    cairo_pattern_add_color_stop_rgba(edge, 0.5, bottomRight.r, bottomRight.g, bottomRight.b, 0);
    cairo_pattern_add_color_stop_rgba(edge, 1, bottomRight.r, bottomRight.g, bottomRight.b, bottomRight.a);
    cairo_reset_clip(cr);
    canvas.roundedRect(x + 0.5, y + 0.5, w - 1, h - 1, radius);
    cairo_set_source(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A second, fainter line inside makes the edge read as a slope.
    canvas.roundedRect(x + 1.5, y + 1.5, w - 3, h - 3, std::max(0.0, radius - 1));
    cairo_pattern_t* inner = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(inner, 0, topLeft.r, topLeft.g, topLeft.b, topLeft.a * 0.4);
    cairo_pattern_add_color_stop_rgba(inner, 0.5, topLeft.r, topLeft.g, topLeft.b, 0);
    cairo_pattern_add_color_stop_rgba(inner, 0.5, bottomRight.r, bottomRight.g, bottomRight.b, 0);
    cairo_pattern_add_color_stop_rgba(inner, 1, bottomRight.r, bottomRight.g, bottomRight.b,
                                      bottomRight.a * 0.4);
    cairo_set_source(cr, inner);
    cairo_stroke(cr);
    cairo_pattern_destroy(inner);
    cairo_pattern_destroy(edge);
    cairo_restore(cr);
}

void Finish::section(const ArtCanvas& canvas, double x, double y, double w, double h, const Rgba& field,
                     std::string_view title, const Rgba& ink)
{
    cairo_t* cr = canvas.cr();
    canvas.fillGradient(x, y, w, h, 4, field.shade(0.04), field.shade(-0.08));
    // Inner shadow under the top edge, as light from above would leave it.
    cairo_save(cr);
    canvas.roundedRect(x, y, w, h, 4);
    cairo_clip(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + 6);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, x, y, w, 6);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    bevel(canvas, x, y, w, h, 4, true, 1.0);
    if (!title.empty()) {
        const double size = 7.5;
        const double tw = printWidth(canvas, title, size, true, 1.2);
        const double px = std::round(x + 8), py = std::round(y - 4);
        canvas.fillGradient(px - 4, py, tw + 8, 9, 2, field.shade(0.18), field.shade(0.02));
        bevel(canvas, px - 4, py, tw + 8, 9, 2, false, 0.8);
        print(canvas, px, py + 2, title, size, true, ink, 0, 1.2);
    }
}

void Finish::screw(const ArtCanvas& canvas, double cx, double cy, double radius, double slotDegrees)
{
    cairo_t* cr = canvas.cr();
    castShadow(canvas, cx, cy, radius, radius * 0.5);
    // Countersink.
    cairo_arc(cr, cx, cy, radius + 1, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* head = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(head, 0, 0.86, 0.86, 0.84);
    cairo_pattern_add_color_stop_rgb(head, 0.55, 0.55, 0.55, 0.54);
    cairo_pattern_add_color_stop_rgb(head, 1, 0.28, 0.28, 0.28);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    // Cross slot, its lower edge lit.
    const double a = slotDegrees * std::numbers::pi / 180;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double turn : {0.0, std::numbers::pi / 2}) {
        const double dx = std::cos(a + turn) * radius * 0.75, dy = std::sin(a + turn) * radius * 0.75;
        cairo_set_line_width(cr, std::max(0.8, radius * 0.28));
        cairo_move_to(cr, cx - dx, cy - dy);
        cairo_line_to(cr, cx + dx, cy + dy);
        cairo_set_source_rgba(cr, 0.12, 0.12, 0.12, 0.9);
        cairo_stroke(cr);
    }
}

double Finish::printWidth(const ArtCanvas& canvas, std::string_view text, double size, bool bold,
                          double spacing)
{
    cairo_t* cr = canvas.cr();
    cairo_select_font_face(cr, ArtCanvas::kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    const std::string owned(text);
    cairo_text_extents(cr, owned.c_str(), &extents);
    return extents.x_advance + spacing * (text.empty() ? 0 : static_cast<double>(text.size()) - 1);
}

void Finish::print(const ArtCanvas& canvas, double x, double y, std::string_view text, double size, bool bold,
                   const Rgba& ink, int align, double spacing)
{
    if (text.empty()) {
        return;
    }
    cairo_t* cr = canvas.cr();
    const double width = printWidth(canvas, text, size, bold, spacing);
    double left = align == 1 ? x - width / 2 : align == 2 ? x - width : x;
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    const double baseline = std::round(y + capital.height);
    left = std::round(left);
    canvas.setColour(ink);
    if (spacing == 0) {
        const std::string owned(text);
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, owned.c_str());
        return;
    }
    for (char c : text) {
        const char one[2] = {c, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, one);
        left += e.x_advance + spacing;
    }
}

void Finish::castShadow(const ArtCanvas& canvas, double cx, double cy, double radius, double reach)
{
    cairo_t* cr = canvas.cr();
    const double ox = reach * 0.45, oy = reach * 0.75;
    cairo_pattern_t* shadow =
        cairo_pattern_create_radial(cx + ox, cy + oy, radius * 0.6, cx + ox, cy + oy, radius + reach);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_arc(cr, cx + ox, cy + oy, radius + reach, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
}

} // namespace lx62::artgen
