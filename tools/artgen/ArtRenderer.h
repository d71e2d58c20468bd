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
//   font    bitmap font: one glyph per frame, in the order of chars=...
//   asciifont  bitmap font as a grid of 16 rows: the glyph of code c in column c / 16, row c mod 16
//
// Any kind but asciifont takes looks=normal,highlight,disabled (any of them, in any order): the
// image then holds one colour column per look side by side, each `width` wide. key=#RRGGBB fills
// what the kind leaves empty with the key colour, for keyed copies.
//
// In test mode every cell (frame, column) is painted in its coded colour instead (TestArt.h).
#pragma once

#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/ArtTable.h"

#include <memory>
#include <string>
#include <string_view>

namespace lx62::artgen {

enum class ArtMode
{
    Normal,
    Test
};

class ArtRenderer
{
public:
    // The finished image (width x columns by height x frames), or null with the reason in `error`.
    static std::unique_ptr<ArtCanvas> render(const ArtRow& row, std::string& error,
                                             ArtMode mode = ArtMode::Normal);
    static bool knownKind(std::string_view kind);
};

} // namespace lx62::artgen
