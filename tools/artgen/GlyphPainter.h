// Small line-art symbols drawn on buttons and icons: window buttons, arrows, jacks and so on.
#pragma once

#include "tools/artgen/ArtCanvas.h"

#include <string>
#include <string_view>

namespace lx62::artgen {

class GlyphPainter
{
public:
    static bool known(std::string_view name);
    // Draws the glyph centred in the box in `ink`; `lit` is the checked look of glyphs that
    // show their state themselves (the check box fills its square).
    static void draw(const ArtCanvas& canvas, std::string_view name, double x, double y, double w, double h,
                     const Rgba& ink, bool lit);
    // Comma-separated list of the known names, for messages.
    static std::string names();
};

} // namespace lx62::artgen
