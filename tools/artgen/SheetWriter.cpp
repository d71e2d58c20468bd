#include "tools/artgen/SheetWriter.h"

#include "tools/artgen/ArtRenderer.h"
#include "tools/artgen/Finish.h"
#include "tools/artgen/PngFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace lx62::artgen {

namespace {

constexpr int kSheetWidth = 1900;
constexpr int kMargin = 16;
constexpr int kCaption = 14;
constexpr int kMaxShownFrames = 12;

struct Item
{
    ArtRow row;
    std::unique_ptr<ArtCanvas> canvas;
    std::vector<int> frames; // frames shown, per variant block
    int blocks = 1;          // stacked variants
    int perLine = 1;         // frames side by side; more wrap onto further lines
    int w = 0, h = 0;        // laid-out size without the caption
};

bool readText(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the table";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

} // namespace

bool SheetWriter::write(const std::vector<std::string>& tables, const std::string& outputPath,
                        std::string& error)
{
    std::vector<Item> items;
    for (const std::string& table : tables) {
        std::string text;
        if (!readText(table, text, error)) {
            return false;
        }
        std::vector<ArtRow> rows;
        int line = 0;
        std::string reason;
        if (!ArtTable::parse(text, rows, line, reason)) {
            error = table + ":" + std::to_string(line) + ": " + reason;
            return false;
        }
        size_t failed = 0;
        auto canvases = ArtRenderer::renderTable(rows, reason, failed);
        if (canvases.size() != rows.size()) {
            error =
                table + ":" + std::to_string(rows[failed].line) + ": " + rows[failed].name + ": " + reason;
            return false;
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            ArtRow& row = rows[r];
            Item item;
            item.canvas = std::move(canvases[r]);
            const int imageW = cairo_image_surface_get_width(item.canvas->surface());
            const int imageH = cairo_image_surface_get_height(item.canvas->surface());
            item.blocks = std::max(1, imageH / (row.height * row.frames));
            const int shown = std::min(row.frames, kMaxShownFrames);
            for (int i = 0; i < shown; ++i) {
                item.frames.push_back(shown > 1
                                          ? static_cast<int>(std::lround(static_cast<double>(i) *
                                                                         (row.frames - 1) / (shown - 1)))
                                          : 0);
            }
            // Frames of one variant side by side, wrapping when wide; variants below each other.
            item.perLine = std::clamp((kSheetWidth - 2 * kMargin + 2) / (imageW + 2), 1, shown);
            const int lines = (shown + item.perLine - 1) / item.perLine;
            item.w = std::min(kSheetWidth - 2 * kMargin, imageW * item.perLine + 2 * (item.perLine - 1));
            item.h = (row.height + 2) * item.blocks * lines;
            item.row = std::move(row);
            items.push_back(std::move(item));
        }
    }
    // Flow layout, left to right.
    struct Place
    {
        int x, y;
    };
    std::vector<Place> places;
    int x = kMargin, y = kMargin + 24, lineHeight = 0;
    for (const Item& item : items) {
        const int w = std::max(item.w, 90), h = item.h + kCaption;
        if (x + w > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += lineHeight + kMargin;
            lineHeight = 0;
        }
        places.push_back({x, y});
        x += w + kMargin;
        lineHeight = std::max(lineHeight, h);
    }
    const int height = std::min(ArtTable::kMaxImageHeight, y + lineHeight + kMargin);
    ArtCanvas sheet(kSheetWidth, height);
    cairo_t* cr = sheet.cr();
    sheet.fillGradient(0, 0, kSheetWidth, height, 0, Rgba::hex(0x3b3f44), Rgba::hex(0x2e3135));
    Finish::print(sheet, kMargin, kMargin, "LX62 plug-in artwork", 12, true, Rgba::hex(0xe8eaec), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const ArtRow& row = item.row;
        const int imageW = cairo_image_surface_get_width(item.canvas->surface());
        const std::string caption = row.name + "  " + std::to_string(row.width) + "x" +
                                    std::to_string(row.height) + " x" + std::to_string(row.frames);
        Finish::print(sheet, places[i].x, places[i].y, caption, 8, false, Rgba::hex(0xc0c4c8), 0);
        const int top = places[i].y + kCaption;
        const int lines = (static_cast<int>(item.frames.size()) + item.perLine - 1) / item.perLine;
        for (int block = 0; block < item.blocks; ++block) {
            for (size_t k = 0; k < item.frames.size(); ++k) {
                const int frame = item.frames[k];
                const int cx = places[i].x + static_cast<int>(k % item.perLine) * (imageW + 2);
                const int line = block * lines + static_cast<int>(k / item.perLine);
                const int sy = (block * row.frames + frame) * row.height;
                const int dy = top + line * (row.height + 2);
                // A checker behind shows transparency.
                cairo_rectangle(cr, cx, dy, imageW, row.height);
                cairo_set_source_rgb(cr, 0.18, 0.19, 0.2);
                cairo_fill(cr);
                cairo_save(cr);
                cairo_rectangle(cr, cx, dy, imageW, row.height);
                cairo_clip(cr);
                cairo_set_source_surface(cr, item.canvas->surface(), cx, dy - sy);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
    }
    std::string bytes;
    if (!PngFile::encode(sheet.surface(), bytes, error)) {
        return false;
    }
    return PngFile::write(outputPath, bytes, error);
}

} // namespace lx62::artgen
