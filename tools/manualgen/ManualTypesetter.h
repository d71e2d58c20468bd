// Sets the manual's blocks on A4 pages with cairo: a cover, a contents page, chapters with running
// heads and page numbers, and figures composed from the build's artwork.
#pragma once

#include "tools/manualgen/ManualSource.h"

#include <string>
#include <vector>

namespace lx62::manualgen {

// Draws the manual into PDF bytes; false with a reason (a missing image, a figure too wide).
// Images are looked up as <name>.png in the folders, in order.
bool typesetManual(const ManualSource& source, const std::vector<std::string>& imageFolders, std::string& pdf,
                   std::string& error);

} // namespace lx62::manualgen
