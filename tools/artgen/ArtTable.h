// The artwork table: one image per row, read from a tab-separated text.
//
//   # note on where the sizes come from
//   name <TAB> width <TAB> height <TAB> frames <TAB> kind <TAB> key=value <TAB> key=value ...
//
// `width` and `height` are the size of one sub-image; the image stacks `frames` of them
// vertically, so the file is width x (height * frames). Lines starting with '#' and blank lines
// are skipped. Each argument is one column, so values may contain spaces; a key may repeat where
// the kind says so (labels and rectangles of a panel).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lx62::artgen {

struct ArtRow
{
    std::string name; // file name without ".png"
    int width = 0;
    int height = 0;
    int frames = 1;
    std::string kind;
    std::vector<std::pair<std::string, std::string>> args;
    int line = 0; // 1-based line in the table, for messages
};

class ArtTable
{
public:
    // False with the 1-based line and the reason when a row is malformed; `rows` is then unspecified.
    static bool parse(std::string_view text, std::vector<ArtRow>& rows, int& errorLine, std::string& error);

    static constexpr int kMaxSide = 4096;
    // cairo's image surfaces stop at 32767 rows.
    static constexpr int kMaxImageHeight = 32767;
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;
    static constexpr int kMaxFrames = 1024;
    static constexpr size_t kMaxNameLength = 100;
};

} // namespace lx62::artgen
