// The operation manual's source text, read into blocks: chapters, sections, paragraphs, lists,
// tables, notes and figures composed of artwork images.
#pragma once

#include <string>
#include <vector>

namespace lx62::manualgen {

// One picture placed on a figure's canvas: the first frame of a vertical film strip.
struct FigureImage
{
    std::string name;   // the PNG's name without ".png"
    double x = 0;       // canvas pixels
    double y = 0;
    int frames = 1;     // frames stacked top to bottom; only the first is drawn
    int frame = 0;      // which frame to draw
    int callout = 0;    // a numbered marker above the picture, 0 for none
    int width = 0;      // pixels of the strip's width drawn (its first look of several), 0 for all
};

struct FigureLabel
{
    double x = 0;
    double y = 0;
    std::string text;
};

struct Figure
{
    double width = 0;  // canvas pixels
    double height = 0;
    double scale = 1;  // points per canvas pixel
    std::string background; // "#rrggbb", empty for none
    std::vector<FigureImage> images;
    std::vector<FigureLabel> labels;
    std::string caption;
};

enum class BlockKind
{
    Chapter,
    Section,
    Paragraph,
    Bullet,
    TableRow,
    Note,
    Figure,
    PageBreak,
};

struct Block
{
    BlockKind kind;
    std::string text;                // heading, paragraph, item or note; "**" marks bold runs
    std::vector<std::string> cells;  // a table row
    bool tableStart = false;         // the first row of a table is its header
    Figure figure;
};

struct ManualSource
{
    std::string title;
    std::string subtitle;
    std::string edition;
    std::vector<Block> blocks;
};

// Reads the source text; false with "line N: reason" for anything it does not know.
bool parseManual(const std::string& text, ManualSource& out, std::string& error);

} // namespace lx62::manualgen
