#include "tools/artgen/ArtGenerator.h"

#include "tools/artgen/ArtRenderer.h"
#include "tools/artgen/ArtTable.h"
#include "tools/artgen/PngFile.h"
#include "tools/artgen/ResourceSource.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace lx62::artgen {

bool ArtGenerator::run(const std::string& tablePath, const std::string& outputDir, std::string& error,
                       const ArtOptions& options)
{
    std::ifstream in(tablePath, std::ios::binary);
    if (!in) {
        error = tablePath + ": cannot open the table";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = tablePath + ": cannot read the table";
        return false;
    }
    return runText(text.str(), tablePath, outputDir, error, options);
}

bool ArtGenerator::runText(std::string_view text, std::string_view sourceName, const std::string& outputDir,
                           std::string& error, const ArtOptions& options)
{
    const std::string source(sourceName);
    std::vector<ArtRow> rows;
    std::string reason;
    int line = 0;
    if (!ArtTable::parse(text, rows, line, reason)) {
        error = source + ":" + std::to_string(line) + ": " + reason;
        return false;
    }
    std::vector<std::string> encoded(rows.size());
    size_t failed = 0;
    const auto canvases = ArtRenderer::renderTable(rows, reason, failed, options.mode);
    if (canvases.size() != rows.size()) {
        error = source + ":" + std::to_string(rows[failed].line) + ": " + rows[failed].name + ": " + reason;
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!PngFile::encode(canvases[i]->surface(), encoded[i], reason)) {
            error = source + ":" + std::to_string(rows[i].line) + ": " + rows[i].name + ": " + reason;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(outputDir, ec);
    if (ec) {
        error = "cannot create " + outputDir + ": " + ec.message();
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string path = (std::filesystem::path(outputDir) / (rows[i].name + ".png")).string();
        if (!PngFile::write(path, encoded[i], reason)) {
            error = reason;
            return false;
        }
    }
    if (!options.embedPath.empty()) {
        std::vector<std::pair<std::string, std::string>> images;
        for (size_t i = 0; i < rows.size(); ++i) {
            images.emplace_back(rows[i].name, encoded[i]);
        }
        const std::string name = std::filesystem::path(std::string(sourceName)).filename().string();
        if (!PngFile::write(options.embedPath, ResourceSource::write(images, name), reason)) {
            error = reason;
            return false;
        }
    }
    return true;
}

} // namespace lx62::artgen
