// The frame counts of the compiled-in images, read from the artwork table that drew them
// (":/images/artwork.tsv"), so a control cuts an image into the rows it really has.
#pragma once

#include <QString>

// GUI thread only (the table is read once, on first use).
namespace ArtworkTable {

// Frames stacked in the image at `resourcePath` (":/images/lx_btn_file.png"); 0 when the table
// does not list it.
int frames(const QString& resourcePath);

// The rows a button image is cut into: the table's count, else 4 or 3 as the caller asks.
int buttonRows(const QString& resourcePath, bool fourRows);

} // namespace ArtworkTable
