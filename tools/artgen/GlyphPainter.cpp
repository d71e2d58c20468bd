#include "tools/artgen/GlyphPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx62::artgen {

namespace {


// Glyphs are drawn in a unit square (0..1 both ways) that the caller maps onto the box.
using GlyphFn = void (*)(cairo_t* cr, double unit, bool lit);

void line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void glyphClose(cairo_t* cr, double, bool)
{
    line(cr, 0.2, 0.2, 0.8, 0.8);
    line(cr, 0.8, 0.2, 0.2, 0.8);
    cairo_stroke(cr);
}

void glyphMinimize(cairo_t* cr, double, bool)
{
    line(cr, 0.2, 0.72, 0.8, 0.72);
    cairo_stroke(cr);
}

void glyphMenu(cairo_t* cr, double, bool)
{
    for (double y : {0.28, 0.5, 0.72}) {
        line(cr, 0.2, y, 0.8, y);
    }
    cairo_stroke(cr);
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void glyphArrowDown(cairo_t* cr, double, bool)
{
    triangle(cr, 0.22, 0.34, 0.78, 0.34, 0.5, 0.68);
}

void glyphArrowUp(cairo_t* cr, double, bool)
{
    triangle(cr, 0.22, 0.66, 0.78, 0.66, 0.5, 0.32);
}

void glyphArrowRight(cairo_t* cr, double, bool)
{
    triangle(cr, 0.34, 0.22, 0.34, 0.78, 0.68, 0.5);
}

void glyphArrowLeft(cairo_t* cr, double, bool)
{
    triangle(cr, 0.66, 0.22, 0.66, 0.78, 0.32, 0.5);
}

void glyphArrowTop(cairo_t* cr, double unit, bool lit)
{
    glyphArrowUp(cr, unit, lit);
    cairo_rectangle(cr, 0.22, 0.2, 0.56, 0.1);
    cairo_fill(cr);
}

void glyphArrowBottom(cairo_t* cr, double unit, bool lit)
{
    glyphArrowDown(cr, unit, lit);
    cairo_rectangle(cr, 0.22, 0.7, 0.56, 0.1);
    cairo_fill(cr);
}

void glyphPlus(cairo_t* cr, double, bool)
{
    line(cr, 0.25, 0.5, 0.75, 0.5);
    line(cr, 0.5, 0.25, 0.5, 0.75);
    cairo_stroke(cr);
}

void glyphMinus(cairo_t* cr, double, bool)
{
    line(cr, 0.25, 0.5, 0.75, 0.5);
    cairo_stroke(cr);
}

// Closed, or open (lit) with its front flap tipped forward.
void glyphFolder(cairo_t* cr, double, bool lit)
{
    if (lit) {
        cairo_move_to(cr, 0.1, 0.2);
        cairo_line_to(cr, 0.4, 0.2);
        cairo_line_to(cr, 0.5, 0.32);
        cairo_line_to(cr, 0.8, 0.32);
        cairo_line_to(cr, 0.8, 0.45);
        cairo_stroke(cr);
        cairo_move_to(cr, 0.1, 0.85);
        cairo_line_to(cr, 0.1, 0.2);
        cairo_stroke(cr);
        cairo_move_to(cr, 0.1, 0.85);
        cairo_line_to(cr, 0.25, 0.45);
        cairo_line_to(cr, 0.98, 0.45);
        cairo_line_to(cr, 0.82, 0.85);
        cairo_close_path(cr);
        cairo_fill(cr);
        return;
    }
    cairo_move_to(cr, 0.15, 0.3);
    cairo_line_to(cr, 0.4, 0.3);
    cairo_line_to(cr, 0.47, 0.38);
    cairo_line_to(cr, 0.85, 0.38);
    cairo_line_to(cr, 0.85, 0.75);
    cairo_line_to(cr, 0.15, 0.75);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void glyphHeadphones(cairo_t* cr, double, bool)
{
    cairo_arc(cr, 0.5, 0.55, 0.3, std::numbers::pi, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0.16, 0.52, 0.12, 0.26);
    cairo_rectangle(cr, 0.72, 0.52, 0.12, 0.26);
    cairo_fill(cr);
}

void glyphLink(cairo_t* cr, double, bool)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.36, 0.5, 0.16, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.64, 0.5, 0.16, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
}

void glyphPhase(cairo_t* cr, double, bool)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, 0.24, 0, 2 * std::numbers::pi);
    line(cr, 0.28, 0.78, 0.72, 0.22);
    cairo_stroke(cr);
}

void glyphCheckbox(cairo_t* cr, double unit, bool lit)
{
    const double inset = 0.5 / unit;
    cairo_rectangle(cr, inset, inset, 1 - 2 * inset, 1 - 2 * inset);
    cairo_stroke(cr);
    if (lit) {
        cairo_rectangle(cr, 0.25, 0.25, 0.5, 0.5);
        cairo_fill(cr);
    }
}

void glyphAnalog(cairo_t* cr, double, bool)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, 0.38, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    for (const auto& [x, y] : {std::pair{0.34, 0.42}, std::pair{0.66, 0.42}, std::pair{0.5, 0.66}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 0.07, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
}

void glyphLine(cairo_t* cr, double, bool)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, 0.38, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, 0.2, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_arc(cr, 0.5, 0.5, 0.07, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void glyphGrip(cairo_t* cr, double, bool)
{
    for (double y : {0.25, 0.5, 0.75}) {
        line(cr, 0.25, y, 0.75, y);
    }
    cairo_stroke(cr);
}

void glyphDot(cairo_t* cr, double, bool)
{
    cairo_arc(cr, 0.5, 0.5, 0.3, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

struct Glyph
{
    std::string_view name;
    GlyphFn draw;
};

constexpr Glyph kGlyphs[] = {
    {"close", glyphClose},
    {"minimize", glyphMinimize},
    {"menu", glyphMenu},
    {"arrow-down", glyphArrowDown},
    {"arrow-up", glyphArrowUp},
    {"arrow-right", glyphArrowRight},
    {"arrow-left", glyphArrowLeft},
    {"arrow-top", glyphArrowTop},
    {"arrow-bottom", glyphArrowBottom},
    {"plus", glyphPlus},
    {"minus", glyphMinus},
    {"folder", glyphFolder},
    {"headphones", glyphHeadphones},
    {"link", glyphLink},
    {"phase", glyphPhase},
    {"checkbox", glyphCheckbox},
    {"analog", glyphAnalog},
    {"line", glyphLine},
    {"grip", glyphGrip},
    {"dot", glyphDot},
};

const Glyph* find(std::string_view name)
{
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.name == name) {
            return &glyph;
        }
    }
    return nullptr;
}

} // namespace

bool GlyphPainter::known(std::string_view name)
{
    return find(name) != nullptr;
}

std::string GlyphPainter::names()
{
    std::string list;
    for (const Glyph& glyph : kGlyphs) {
        list += (list.empty() ? "" : ", ") + std::string(glyph.name);
    }
    return list;
}

void GlyphPainter::draw(const ArtCanvas& canvas, std::string_view name, double x, double y, double w,
                        double h, const Rgba& ink, bool lit)
{
    const Glyph* glyph = find(name);
    if (!glyph) {
        return;
    }
    cairo_t* cr = canvas.cr();
    // Whole pixels for the square keep thin strokes crisp on small buttons.
    const double unit = std::floor(std::min(w, h));
    if (unit < 1) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, std::floor(x + (w - unit) / 2), std::floor(y + (h - unit) / 2));
    cairo_scale(cr, unit, unit);
    cairo_set_line_width(cr, std::max(1.0, unit / 10) / unit);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    canvas.setColour(ink);
    glyph->draw(cr, unit, lit);
    cairo_restore(cr);
}

} // namespace lx62::artgen
