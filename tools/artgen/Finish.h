// The finish every image shares: one light from the top left, grain and brushing on metal and
// paint, bevels, screw heads and silkscreen print. Drawn in the canvas's current user space.
#pragma once

#include "tools/artgen/ArtCanvas.h"

#include <cstdint>
#include <string_view>

namespace lx62::artgen {

class Finish
{
public:
    // Deterministic grain over a box of the canvas (in user space): `strength` 0..1 of the
    // channel range; brushed adds long horizontal streaks. `seed` varies the pattern.
    static void grain(const ArtCanvas& canvas, double x, double y, double w, double h, double strength,
                      bool brushed, uint32_t seed);
    // Lit edge on the top and left, shaded edge on the bottom and right (sunken: the other way).
    static void bevel(const ArtCanvas& canvas, double x, double y, double w, double h, double radius,
                      bool sunken, double strength);
    // A recessed section: a darker field with a sunken bevel and a title plate in its top edge.
    static void section(const ArtCanvas& canvas, double x, double y, double w, double h, const Rgba& field,
                        std::string_view title, const Rgba& ink);
    static void screw(const ArtCanvas& canvas, double cx, double cy, double radius, double slotDegrees);
    // Printed text: 0 left, 1 centred, 2 right of x; y is the top of the capitals. `spacing` adds
    // pixels between letters (silkscreen caps read better spaced).
    static void print(const ArtCanvas& canvas, double x, double y, std::string_view text, double size,
                      bool bold, const Rgba& ink, int align, double spacing = 0);
    // Width of printed text.
    static double printWidth(const ArtCanvas& canvas, std::string_view text, double size, bool bold,
                             double spacing = 0);
    // Soft round shadow cast down and right of a circle.
    static void castShadow(const ArtCanvas& canvas, double cx, double cy, double radius, double reach);

    static uint32_t seedOf(std::string_view name);
};

} // namespace lx62::artgen
