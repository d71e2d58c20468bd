// Draws one table row. Kinds:
//   panel   background: flat or gradient fill, optional border, baked rectangles and labels
//   button  row strip (normal, checked, pressed, disabled) with a text or a glyph
//   tab     a button whose one side stays open, for tab bars
//   knob    film strip, the pointer sweeping from `from` to `to` degrees over the frames
//   fader   fader cap
//   meter   LED column: fully lit, or a film strip from dark to fully lit
//   led     round lamp (on; or off, on)
//   icon    glyph or text on an optional plate (normal; or normal, disabled)
//   item    list entry background (normal, highlighted, highlighted without focus)
#pragma once

#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/ArtTable.h"

#include <memory>
#include <string>
#include <string_view>

namespace lx62::artgen {

class ArtRenderer
{
public:
    // The finished image (width x height * frames), or null with the reason in `error`.
    static std::unique_ptr<ArtCanvas> render(const ArtRow& row, std::string& error);
    static bool knownKind(std::string_view kind);
};

} // namespace lx62::artgen
