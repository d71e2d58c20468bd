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
//   dial    finished knob film strip turning about cx,cy (start..end degrees, ArtKinds/DialAngles.h)
//   marker  graph marker rows (normal, active, disabled)
//   segswitch  multi-zone selector: one frame per zone, in the normal, highlighted, disabled looks
//   toggle  section switch with a lamp (off, on), or a bare lamp in a bezel (style=lamp)
//   handle  graph value handle: tag, value window, stem and anchor (normal, active, inactive)
//   graph   graph background on a plug-in's graph axes (plot=eq, comp or reverb)
//   plate   finished panel with sections, wells, screws, print, rules and glows
//   well    sunken display well (value boxes)
//   crop    a piece of another image of the same table: from=<name>, at=x,y (table rows only)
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
#include <vector>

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
    // Every row of a table, crops cut from the images they name. Null entries never come back: on
    // failure the result is empty and `error` names the row ("<line>: <name>: reason" via `failedRow`).
    static std::vector<std::unique_ptr<ArtCanvas>> renderTable(const std::vector<ArtRow>& rows,
                                                               std::string& error, size_t& failedRow,
                                                               ArtMode mode = ArtMode::Normal);
};

} // namespace lx62::artgen
