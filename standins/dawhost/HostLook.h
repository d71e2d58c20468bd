// The house look of the stand-in host's drawing (its windows, panes and message box): the suite's
// dark colours and the few drawing steps they share. Host main thread.
#pragma once

#include <cairo.h>

#include <string>

namespace lx62::dawhost {

struct Colour
{
    double r, g, b;
};
inline constexpr Colour kWindow{0.118, 0.118, 0.118};
inline constexpr Colour kField{0.07, 0.07, 0.07};
inline constexpr Colour kBorder{0.29, 0.29, 0.29};
inline constexpr Colour kFace{0.282, 0.282, 0.282};
inline constexpr Colour kAccent{0.063, 0.608, 0.745};
inline constexpr Colour kInk{0.86, 0.86, 0.86};
inline constexpr Colour kDim{0.55, 0.55, 0.55};
inline constexpr Colour kCaption{0.72, 0.72, 0.72};

enum class Align
{
    Left,
    Centre,
    Right
};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// One line of text inside a box, cut off at the box.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double size,
              Colour colour, Align align, bool bold = false);
double textWidth(cairo_t* cr, const std::string& text, double size);
// The image as a PNG file; false with the reason.
bool writeImagePng(cairo_surface_t* image, const std::string& path, std::string& error);

} // namespace lx62::dawhost
