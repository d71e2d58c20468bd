// The artwork sheet: every image of one or more tables on one PNG for people to look at. Film strips
// show a spread of their frames, every colour column and stacked variant, each image captioned
// with its name, sub-image size and frame count.
#pragma once

#include <string>
#include <vector>

namespace lx62::artgen {

class SheetWriter
{
public:
    // False with the reason (a table problem names the table and line) in `error`.
    static bool write(const std::vector<std::string>& tables, const std::string& outputPath,
                      std::string& error);
};

} // namespace lx62::artgen
