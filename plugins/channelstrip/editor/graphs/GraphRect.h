// A graph pane's rectangle as the graph geometry takes it (the geometry knows no GUI types, as the
// artwork generator draws the same curves).
#pragma once

#include "framework/gui/canvas/ZTypes.h"
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"

inline ChStripGraphGeometry::Rect toGraphGeometry(const ZRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
