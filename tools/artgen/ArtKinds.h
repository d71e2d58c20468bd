// What the drawing kinds share: the looks of frames and colour columns, frame iteration, and the
// kinds drawn outside ArtRenderer.cpp. Internal to the generator.
#pragma once

#include "tools/artgen/ArtArgs.h"
#include "tools/artgen/ArtCanvas.h"
#include "tools/artgen/ArtTable.h"

#include <vector>

namespace lx62::artgen {

// The look of one frame (a row of the strip).
enum class State
{
    Normal,
    Checked,
    Pressed,
    Disabled,
    Highlight,
    Inactive,
    Off,
    On,
    Active
};
using StateList = std::vector<State>;

// The look of one colour column (side by side in the image).
enum class Look
{
    Normal,
    Highlight,
    Disabled,
    Edited
};

// The looks of the frames, top to bottom: the `states` argument (comma-separated names), or the
// kind's default for the frame count.
StateList readStates(ArtArgs& args, const ArtRow& row, const StateList& allowed,
                     const std::vector<StateList>& defaults);

// Draws each frame with the origin moved to its top-left corner and clipped to it.
template <typename Fn> void forEachFrame(const ArtCanvas& canvas, const ArtRow& row, Fn draw)
{
    for (int frame = 0; frame < row.frames; ++frame) {
        cairo_save(canvas.cr());
        cairo_translate(canvas.cr(), 0, static_cast<double>(frame) * row.height);
        cairo_rectangle(canvas.cr(), 0, 0, row.width, row.height);
        cairo_clip(canvas.cr());
        draw(frame);
        cairo_restore(canvas.cr());
    }
}

// Kinds that draw every colour column themselves (the others get a colour transform per look).
void drawDial(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawMarker(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawSegmentSwitch(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawToggle(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawHandle(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawGraph(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawPlate(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);
void drawWell(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look);

} // namespace lx62::artgen
