// Turns a whole artwork table into PNG files in one folder, and optionally into the C++ source
// that compiles them into a module as resources.
#pragma once

#include "tools/artgen/ArtRenderer.h"

#include <string>
#include <string_view>

namespace lx62::artgen {

struct ArtOptions
{
    ArtMode mode = ArtMode::Normal;
    // When not empty: write the resource source here too.
    std::string embedPath;
};

class ArtGenerator
{
public:
    // Every row is drawn and encoded before the first file is written, so a table with a bad
    // row changes nothing on disk. False with "<table>:<line>: reason" in `error`.
    static bool run(const std::string& tablePath, const std::string& outputDir, std::string& error,
                    const ArtOptions& options = {});
    // The same for a table already in memory; `sourceName` prefixes the messages.
    static bool runText(std::string_view text, std::string_view sourceName, const std::string& outputDir,
                        std::string& error, const ArtOptions& options = {});
};

} // namespace lx62::artgen
