// Turns a whole artwork table into PNG files in one folder.
#pragma once

#include <string>
#include <string_view>

namespace lx62::artgen {

class ArtGenerator
{
public:
    // Every row is drawn and encoded before the first file is written, so a table with a bad
    // row changes nothing on disk. False with "<table>:<line>: reason" in `error`.
    static bool run(const std::string& tablePath, const std::string& outputDir, std::string& error);
    // The same for a table already in memory; `sourceName` prefixes the messages.
    static bool runText(std::string_view text, std::string_view sourceName, const std::string& outputDir,
                        std::string& error);
};

} // namespace lx62::artgen
