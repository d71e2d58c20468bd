// One image being drawn: a transparent ARGB surface with its cairo context, plus the drawing
// steps that several kinds share (rounded boxes, gradients, fitted text).
#pragma once

#include "tools/artgen/ArtArgs.h"

#include <cairo.h>

#include <string>
#include <string_view>

namespace lx62::artgen {

class ArtCanvas
{
public:
    ArtCanvas(int width, int height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    bool ok() const;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    void setColour(const Rgba& colour) const;
    void roundedRect(double x, double y, double w, double h, double radius) const;
    // Vertical gradient from `top` to `bottom` inside a rounded box.
    void fillGradient(double x, double y, double w, double h, double radius, const Rgba& top,
                      const Rgba& bottom) const;
    // A one-pixel outline that stays inside the box.
    void strokeBox(double x, double y, double w, double h, double radius, const Rgba& colour) const;

    // Centred in the box, shrunk until it fits the width (never below 5 px).
    void textCentred(double x, double y, double w, double h, std::string_view text, double size, bool bold,
                     const Rgba& colour) const;
    // One glyph centred in a cell at its own size (bitmap fonts), on the capital height.
    void glyphCentred(double x, double y, double w, double h, std::string_view text, double size, bool bold,
                      const Rgba& colour) const;
    // Left-aligned with the top of the capital letters at y.
    void textAt(double x, double y, std::string_view text, double size, bool bold, const Rgba& colour) const;

    static constexpr const char* kFontFamily = "Liberation Sans";

private:
    void selectFont(double size, bool bold) const;

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace lx62::artgen
