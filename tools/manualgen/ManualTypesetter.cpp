#include "tools/manualgen/ManualTypesetter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace lx62::manualgen {

namespace {

// A4 in points, the type area inside it.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kLeft = 72;
constexpr double kRight = kPageWidth - 64;
constexpr double kTop = 84;
constexpr double kBottom = 782;
constexpr double kTextWidth = kRight - kLeft;

constexpr double kBodySize = 10;
constexpr double kBodyLeading = 14.6;
constexpr double kParagraphGap = 7;

const char* const kFamily = "Liberation Sans";

struct Rgb
{
    double r, g, b;
};

constexpr Rgb hex(unsigned v)
{
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

constexpr Rgb kInk = hex(0x23262b);
constexpr Rgb kMuted = hex(0x6d7580);
constexpr Rgb kAccent = hex(0x1b8bb0);
constexpr Rgb kDark = hex(0x16181c);
constexpr Rgb kRule = hex(0xd3d9df);
constexpr Rgb kHeaderFill = hex(0xe9eef2);
constexpr Rgb kNoteFill = hex(0xe8f5f9);

struct Segment
{
    std::string text;
    bool bold = false;
};

// A word of a paragraph: pieces that differ in weight ("**Save**," is two).
struct Word
{
    std::vector<Segment> segments;
    double width = 0;
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

std::vector<Word> splitWords(const std::string& text)
{
    std::vector<Word> words;
    Word word;
    bool bold = false;
    auto addPiece = [&](std::string& piece) {
        if (!piece.empty()) {
            word.segments.push_back({piece, bold});
            piece.clear();
        }
    };
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "**") == 0) {
            addPiece(piece);
            bold = !bold;
            ++i;
        } else if (text[i] == ' ') {
            addPiece(piece);
            if (!word.segments.empty()) {
                words.push_back(std::move(word));
                word = {};
            }
        } else {
            piece += text[i];
        }
    }
    addPiece(piece);
    if (!word.segments.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string plainText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "**") == 0) {
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct TocEntry
{
    bool chapter;
    std::string number;
    std::string title;
    int page;
};

class Typesetter
{
public:
    Typesetter(cairo_surface_t* surface, const ManualSource& source, const std::vector<std::string>& folders,
               std::vector<TocEntry>& toc, bool final)
        : surface_(surface), cr_(cairo_create(surface)), source_(source), folders_(folders), toc_(toc),
          final_(final)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr_, options);
        cairo_font_options_destroy(options);
    }

    ~Typesetter()
    {
        cairo_destroy(cr_);
        for (auto& [name, image] : images_) {
            cairo_surface_destroy(image);
        }
    }

    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    bool run(std::string& error)
    {
        cover();
        contents();
        int chapter = 0;
        int section = 0;
        const TableState noTable;
        table_ = noTable;
        for (const Block& block : source_.blocks) {
            if (block.kind != BlockKind::TableRow) {
                table_ = noTable;
            }
            switch (block.kind) {
            case BlockKind::Chapter:
                ++chapter;
                section = 0;
                chapterStart(std::to_string(chapter), block.text);
                break;
            case BlockKind::Section: {
                ++section;
                const Block* next = &block + 1 == source_.blocks.data() + source_.blocks.size() ? nullptr : &block + 1;
                sectionHeading(std::to_string(chapter) + "." + std::to_string(section), block.text, keepWith(next));
                break;
            }
            case BlockKind::Paragraph:
                paragraph(block.text, kLeft, kTextWidth, kInk);
                y_ += kParagraphGap;
                break;
            case BlockKind::Bullet:
                bullet(block.text);
                break;
            case BlockKind::TableRow:
                tableRow(block);
                break;
            case BlockKind::Note:
                note(block.text);
                break;
            case BlockKind::Figure:
                if (!figure(block.figure, error)) {
                    return false;
                }
                break;
            case BlockKind::PageBreak:
                newPage(false);
                break;
            }
        }
        cairo_show_page(cr_);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
            error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_));
            return false;
        }
        return true;
    }

private:
    struct TableState
    {
        const Block* header = nullptr;
        std::vector<double> widths;
        int row = 0;
    };

    // --- text -----------------------------------------------------------------------------------

    void font(double size, bool bold)
    {
        cairo_select_font_face(cr_, kFamily, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
    }

    void colour(const Rgb& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

    double advance(const std::string& text, double size, bool bold)
    {
        font(size, bold);
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        return extents.x_advance;
    }

    void text(double x, double baseline, const std::string& s, double size, bool bold, const Rgb& c)
    {
        font(size, bold);
        colour(c);
        cairo_move_to(cr_, x, baseline);
        cairo_show_text(cr_, s.c_str());
    }

    void textRight(double right, double baseline, const std::string& s, double size, bool bold, const Rgb& c)
    {
        text(right - advance(s, size, bold), baseline, s, size, bold, c);
    }

    // Breaks the words into lines no wider than width.
    std::vector<std::vector<Word>> lines(const std::string& source, double width, double size, bool bold)
    {
        std::vector<Word> words = splitWords(source);
        const double space = advance(" ", size, false);
        std::vector<std::vector<Word>> out(1);
        double used = 0;
        for (Word& word : words) {
            word.width = 0;
            for (const Segment& s : word.segments) {
                word.width += advance(s.text, size, bold || s.bold);
            }
            if (!out.back().empty() && used + space + word.width > width) {
                out.emplace_back();
                used = 0;
            }
            used += (out.back().empty() ? 0 : space) + word.width;
            out.back().push_back(std::move(word));
        }
        return out;
    }

    void drawLine(const std::vector<Word>& line, double x, double baseline, double size, bool bold, const Rgb& c)
    {
        const double space = advance(" ", size, false);
        for (const Word& word : line) {
            for (const Segment& s : word.segments) {
                text(x, baseline, s.text, size, bold || s.bold, c);
                x += advance(s.text, size, bold || s.bold);
            }
            x += space;
        }
    }

    // Flows a paragraph from y_, breaking pages between lines.
    void paragraph(const std::string& source, double x, double width, const Rgb& c, double size = kBodySize,
                   double leading = kBodyLeading)
    {
        for (const auto& line : lines(source, width, size, false)) {
            if (y_ + leading > kBottom) {
                newPage(false);
            }
            drawLine(line, x, y_ + size, size, false, c);
            y_ += leading;
        }
    }

    // --- pages ----------------------------------------------------------------------------------

    void newPage(bool opener)
    {
        cairo_show_page(cr_);
        ++page_;
        y_ = opener ? 118 : kTop;
        footer();
        if (!opener) {
            runningHead();
        }
    }

    void runningHead()
    {
        text(kLeft, 50, source_.title + " " + source_.subtitle, 8, true, kMuted);
        textRight(kRight, 50, chapterTitle_, 8, false, kMuted);
        cairo_rectangle(cr_, kLeft, 56, kTextWidth, 0.6);
        colour(kRule);
        cairo_fill(cr_);
    }

    void footer()
    {
        cairo_rectangle(cr_, kLeft, 800, kTextWidth, 0.6);
        colour(kRule);
        cairo_fill(cr_);
        text(kLeft, 814, source_.edition, 7.5, false, kMuted);
        textRight(kRight, 814, std::to_string(page_), 9, true, kAccent);
    }

    void cover()
    {
        page_ = 1;
        // Dark upper two thirds with a soft light from the top left, the accent line below.
        cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, kPageWidth * 0.6, 560);
        cairo_pattern_add_color_stop_rgb(light, 0, 0.16, 0.18, 0.21);
        cairo_pattern_add_color_stop_rgb(light, 1, kDark.r, kDark.g, kDark.b);
        cairo_rectangle(cr_, 0, 0, kPageWidth, 560);
        cairo_set_source(cr_, light);
        cairo_fill(cr_);
        cairo_pattern_destroy(light);
        cairo_rectangle(cr_, 0, 560, kPageWidth, 5);
        colour(kAccent);
        cairo_fill(cr_);

        if (cairo_surface_t* icon = image("lx62_icon_128")) {
            cairo_save(cr_);
            cairo_translate(cr_, kRight - 128, 96);
            cairo_set_source_surface(cr_, icon, 0, 0);
            cairo_paint(cr_);
            cairo_restore(cr_);
        }
        text(kLeft, 120, "ZELVANE", 11, true, hex(0x9aa3ad));
        text(kLeft - 4, 330, source_.title, 86, true, hex(0xf2f4f6));
        text(kLeft, 382, source_.subtitle, 30, false, hex(0xd8dde2));
        cairo_rectangle(cr_, kLeft, 404, 64, 3);
        colour(kAccent);
        cairo_fill(cr_);
        y_ = 424;
        paragraph(source_.edition, kLeft, 360, hex(0xaab3bd), 12, 17);

        // Below the band: what the book covers, from its chapters.
        y_ = 610;
        text(kLeft, y_, "IN THIS MANUAL", 8, true, kAccent);
        y_ += 10;
        int chapter = 0;
        for (const Block& block : source_.blocks) {
            if (block.kind == BlockKind::Chapter) {
                ++chapter;
                const double column = chapter <= 5 ? kLeft : kLeft + kTextWidth / 2;
                const double row = 620 + 18 * ((chapter - 1) % 5);
                text(column, row + 10, std::to_string(chapter), 10, true, kAccent);
                text(column + 16, row + 10, block.text, 10, false, kInk);
            }
        }
    }

    void contents()
    {
        cairo_show_page(cr_);
        page_ = 2;
        footer();
        text(kLeft, 130, "Contents", 26, true, kInk);
        cairo_rectangle(cr_, kLeft, 142, 48, 3);
        colour(kAccent);
        cairo_fill(cr_);
        double y = 178;
        for (const TocEntry& entry : toc_) {
            const double size = entry.chapter ? 11 : 9.5;
            const double indent = entry.chapter ? 0 : 26;
            if (entry.chapter) {
                y += 8;
                text(kLeft, y, entry.number, size, true, kAccent);
            } else {
                text(kLeft + indent, y, entry.number, size, false, kMuted);
            }
            const double titleX = kLeft + indent + (entry.chapter ? 26 : 30);
            text(titleX, y, entry.title, size, entry.chapter, kInk);
            const std::string number = std::to_string(entry.page);
            textRight(kRight, y, number, size, entry.chapter, entry.chapter ? kAccent : kInk);
            // Dotted leader between the title and the number.
            const double from = titleX + advance(entry.title, size, entry.chapter) + 6;
            const double to = kRight - advance(number, size, entry.chapter) - 6;
            colour(kRule);
            for (double x = from; x < to; x += 4) {
                cairo_rectangle(cr_, x, y - 1, 1, 1);
            }
            cairo_fill(cr_);
            y += entry.chapter ? 17 : 14.5;
        }
    }

    void chapterStart(const std::string& number, const std::string& title)
    {
        chapterTitle_ = title;
        newPage(true);
        addToc(true, number, title);
        // A dark band with the chapter number across the top of the opener.
        cairo_rectangle(cr_, 0, 0, kPageWidth, 92);
        colour(kDark);
        cairo_fill(cr_);
        cairo_rectangle(cr_, 0, 92, kPageWidth, 3);
        colour(kAccent);
        cairo_fill(cr_);
        text(kLeft, 54, "CHAPTER " + number, 9, true, hex(0x8fd8ee));
        text(kLeft, 78, source_.title + " " + source_.subtitle, 8, false, hex(0x9aa3ad));
        y_ = 120;
        const double size = 24;
        for (const auto& line : lines(title, kTextWidth, size, true)) {
            drawLine(line, kLeft, y_ + size, size, true, kInk);
            y_ += 30;
        }
        y_ += 14;
    }

    // How much of what follows a heading stays on its page: the whole figure under it, or as much
    // of a table as the table itself needs to start on a page (its head and two rows).
    double keepWith(const Block* next)
    {
        if (next == nullptr) {
            return 0;
        }
        if (next->kind == BlockKind::Figure) {
            return figureHeight(next->figure);
        }
        if (next->kind == BlockKind::TableRow && next->tableStart) {
            columnWidths(*next);
            return 2 + 3 * rowHeight(*next, true);
        }
        return 0;
    }

    void sectionHeading(const std::string& number, const std::string& title, double keep)
    {
        // Keep the heading with at least three lines of what follows.
        if (y_ + 32 + std::max(keep, 3 * kBodyLeading) > kBottom) {
            newPage(false);
        }
        y_ += 8;
        addToc(false, number, title);
        text(kLeft, y_ + 12, number, 12.5, true, kAccent);
        text(kLeft + 32, y_ + 12, title, 12.5, true, kInk);
        y_ += 24;
    }

    void addToc(bool chapter, const std::string& number, const std::string& title)
    {
        if (!final_) {
            toc_.push_back({chapter, number, title, page_});
        } else if (cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_PDF) {
            const std::string target = "page=" + std::to_string(page_);
            const int id = cairo_pdf_surface_add_outline(surface_, chapter ? CAIRO_PDF_OUTLINE_ROOT : outline_,
                                                         (number + "  " + title).c_str(), target.c_str(),
                                                         CAIRO_PDF_OUTLINE_FLAG_OPEN);
            if (chapter) {
                outline_ = id;
            }
        }
    }

    void bullet(const std::string& source)
    {
        constexpr double indent = 16;
        const auto all = lines(source, kTextWidth - indent, kBodySize, false);
        bool first = true;
        for (const auto& line : all) {
            if (y_ + kBodyLeading > kBottom) {
                newPage(false);
            }
            if (first) {
                // The text before leaves a current point: without a new path the bullet's fill
                // would draw a hairline from the end of the last line to the bullet.
                cairo_new_path(cr_);
                cairo_arc(cr_, kLeft + 5, y_ + kBodySize - 3.4, 1.9, 0, 2 * M_PI);
                colour(kAccent);
                cairo_fill(cr_);
                first = false;
            }
            drawLine(line, kLeft + indent, y_ + kBodySize, kBodySize, false, kInk);
            y_ += kBodyLeading;
        }
        y_ += 2.5;
    }

    void note(const std::string& source)
    {
        constexpr double pad = 10;
        const auto all = lines(source, kTextWidth - 2 * pad - 6, kBodySize, false);
        const double height = static_cast<double>(all.size()) * kBodyLeading + 2 * pad - 3;
        if (y_ + height > kBottom) {
            newPage(false);
        }
        y_ += 2;
        cairo_rectangle(cr_, kLeft, y_, kTextWidth, height);
        colour(kNoteFill);
        cairo_fill(cr_);
        cairo_rectangle(cr_, kLeft, y_, 3, height);
        colour(kAccent);
        cairo_fill(cr_);
        double baseline = y_ + pad + kBodySize - 1;
        for (const auto& line : all) {
            drawLine(line, kLeft + pad + 6, baseline, kBodySize, false, kInk);
            baseline += kBodyLeading;
        }
        y_ += height + kParagraphGap + 3;
    }

    // --- tables ---------------------------------------------------------------------------------

    void tableRow(const Block& row)
    {
        if (row.tableStart) {
            table_.header = &row;
            table_.row = 0;
            columnWidths(row);
            y_ += 2;
        }
        const bool header = row.tableStart;
        const double height = rowHeight(row, header);
        if (y_ + height * (header ? 3 : 1) > kBottom) {
            newPage(false);
            if (!header) {
                drawRow(*table_.header, true, rowHeight(*table_.header, true));
            }
        }
        drawRow(row, header, height);
        if (!header) {
            ++table_.row;
        }
    }

    // Every column but the last as wide as its widest cell on one line (at most a third of the
    // page); the last takes the rest and wraps.
    void columnWidths(const Block& header)
    {
        const std::size_t n = header.cells.size();
        table_.widths.assign(n, 0);
        for (auto it = &header; it != source_.blocks.data() + source_.blocks.size(); ++it) {
            if (it->kind != BlockKind::TableRow || (it != &header && it->tableStart)) {
                break;
            }
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const double natural = advance(plainText(it->cells[i]), 9.2, true) + 16;
                table_.widths[i] = std::min(std::max(table_.widths[i], natural), kTextWidth / 3);
            }
        }
        double used = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            used += table_.widths[i];
        }
        table_.widths[n - 1] = kTextWidth - used;
    }

    double rowHeight(const Block& row, bool header)
    {
        std::size_t most = 1;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            most = std::max(most, lines(row.cells[i], table_.widths[i] - 14, 9.2, header).size());
        }
        return static_cast<double>(most) * 13 + 9;
    }

    void drawRow(const Block& row, bool header, double height)
    {
        if (header) {
            cairo_rectangle(cr_, kLeft, y_, kTextWidth, height);
            colour(kHeaderFill);
            cairo_fill(cr_);
            cairo_rectangle(cr_, kLeft, y_ + height - 1.2, kTextWidth, 1.2);
            colour(kAccent);
            cairo_fill(cr_);
        } else {
            cairo_rectangle(cr_, kLeft, y_ + height - 0.5, kTextWidth, 0.5);
            colour(kRule);
            cairo_fill(cr_);
        }
        double x = kLeft;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            double baseline = y_ + 5 + 9.2;
            for (const auto& line : lines(row.cells[i], table_.widths[i] - 14, 9.2, header)) {
                drawLine(line, x + 7, baseline, 9.2, header || i == 0, kInk);
                baseline += 13;
            }
            x += table_.widths[i];
        }
        y_ += height;
    }

    // --- figures --------------------------------------------------------------------------------

    cairo_surface_t* image(const std::string& name)
    {
        if (auto it = images_.find(name); it != images_.end()) {
            return it->second;
        }
        for (const std::string& folder : folders_) {
            const std::filesystem::path path = std::filesystem::path(folder) / (name + ".png");
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) {
                continue;
            }
            cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(surface);
                continue;
            }
            images_.emplace(name, surface);
            return surface;
        }
        return nullptr;
    }

    // The canvas of an @image is its picture's first frame.
    Figure sized(const Figure& source)
    {
        Figure f = source;
        for (const FigureImage& placed : f.images) {
            cairo_surface_t* picture = image(placed.name);
            if (picture != nullptr && f.width == 0) {
                f.width = cairo_image_surface_get_width(picture);
                f.height = double(cairo_image_surface_get_height(picture)) / placed.frames;
            }
        }
        return f;
    }

    static double shownWidth(const FigureImage& placed, cairo_surface_t* picture)
    {
        return placed.width > 0 ? placed.width : cairo_image_surface_get_width(picture);
    }

    static bool hasCallouts(const Figure& f)
    {
        return std::any_of(f.images.begin(), f.images.end(), [](const FigureImage& i) { return i.callout > 0; });
    }

    double figureHeight(const Figure& source)
    {
        const Figure f = sized(source);
        return (hasCallouts(f) ? 24 : 0) + f.height * f.scale + (f.caption.empty() ? 0 : 20) + 10;
    }

    bool figure(const Figure& source, std::string& error)
    {
        for (const FigureImage& placed : source.images) {
            if (image(placed.name) == nullptr) {
                error = "no image " + placed.name + ".png in the image folders";
                return false;
            }
        }
        const Figure f = sized(source);
        const bool callouts = hasCallouts(f);
        const double width = f.width * f.scale;
        if (width > kTextWidth + 0.5) {
            error = "figure \"" + f.caption + "\" is " + std::to_string(int(width)) + " points wide, the page " +
                    std::to_string(int(kTextWidth));
            return false;
        }
        // A caption is one centred line: a longer one would run past both margins.
        constexpr double kCaptionSize = 8.5;
        if (advance(plainText(f.caption), kCaptionSize, false) > kTextWidth + 0.5) {
            error = "the caption \"" + f.caption + "\" is wider than the page";
            return false;
        }
        const double band = callouts ? 24 : 0;
        const double captionHeight = f.caption.empty() ? 0 : 20;
        if (y_ + figureHeight(f) > kBottom) {
            newPage(false);
        }
        const double left = kLeft + (kTextWidth - width) / 2;
        const double top = y_ + 4 + band;

        cairo_save(cr_);
        cairo_translate(cr_, left, top);
        cairo_scale(cr_, f.scale, f.scale);
        cairo_rectangle(cr_, 0, 0, f.width, f.height);
        cairo_clip(cr_);
        if (!f.background.empty()) {
            const unsigned v = static_cast<unsigned>(std::stoul(f.background.substr(1), nullptr, 16));
            cairo_rectangle(cr_, 0, 0, f.width, f.height);
            colour(hex(v));
            cairo_fill(cr_);
        }
        for (const FigureImage& placed : f.images) {
            cairo_surface_t* picture = image(placed.name);
            const double frameHeight = double(cairo_image_surface_get_height(picture)) / placed.frames;
            cairo_save(cr_);
            cairo_rectangle(cr_, placed.x, placed.y, shownWidth(placed, picture), frameHeight);
            cairo_clip(cr_);
            cairo_set_source_surface(cr_, picture, placed.x, placed.y - placed.frame * frameHeight);
            // Pixel art stays sharp when printed larger.
            cairo_pattern_set_filter(cairo_get_source(cr_), f.scale >= 1.5 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr_);
            cairo_restore(cr_);
        }
        for (const FigureLabel& label : f.labels) {
            text(label.x, label.y, label.text, 8, true, hex(0xd6d9dc));
        }
        cairo_restore(cr_);
        // A thin frame round the picture.
        cairo_rectangle(cr_, left - 0.5, top - 0.5, width + 1, f.height * f.scale + 1);
        colour(kRule);
        cairo_set_line_width(cr_, 0.8);
        cairo_stroke(cr_);

        // Numbered markers above the picture, each with a leader down to its control.
        for (const FigureImage& placed : f.images) {
            if (placed.callout == 0) {
                continue;
            }
            cairo_surface_t* picture = image(placed.name);
            const double cx = left + (placed.x + shownWidth(placed, picture) / 2.0) * f.scale;
            const double cy = top - band + 9;
            cairo_move_to(cr_, cx, cy + 7);
            cairo_line_to(cr_, cx, top + placed.y * f.scale);
            colour(kMuted);
            cairo_set_line_width(cr_, 0.7);
            cairo_stroke(cr_);
            cairo_arc(cr_, cx, cy, 7.5, 0, 2 * M_PI);
            colour(kAccent);
            cairo_fill(cr_);
            const std::string n = std::to_string(placed.callout);
            text(cx - advance(n, 8, true) / 2, cy + 2.9, n, 8, true, hex(0xffffff));
        }
        y_ = top + f.height * f.scale;
        if (!f.caption.empty()) {
            const std::string caption = plainText(f.caption);
            const double x = kLeft + (kTextWidth - advance(caption, kCaptionSize, false)) / 2;
            text(x, y_ + 14, caption, kCaptionSize, false, kMuted);
            y_ += captionHeight;
        }
        y_ += 12;
        return true;
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
    const ManualSource& source_;
    const std::vector<std::string>& folders_;
    std::vector<TocEntry>& toc_;
    bool final_;
    std::map<std::string, cairo_surface_t*> images_;
    int page_ = 1;
    double y_ = kTop;
    std::string chapterTitle_;
    int outline_ = CAIRO_PDF_OUTLINE_ROOT;
    TableState table_;
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool typesetManual(const ManualSource& source, const std::vector<std::string>& imageFolders, std::string& pdf,
                   std::string& error)
{
    // The first run only learns on which pages the chapters and sections fall, for the contents.
    std::vector<TocEntry> toc;
    {
        SurfacePtr recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr),
                             cairo_surface_destroy);
        Typesetter measure(recording.get(), source, imageFolders, toc, false);
        if (!measure.run(error)) {
            return false;
        }
    }
    pdf.clear();
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(appendBytes, &pdf, kPageWidth, kPageHeight),
                       cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   (source.title + " " + source.subtitle).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, "Zelvane");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "lx62_manualgen");
    {
        Typesetter book(surface.get(), source, imageFolders, toc, true);
        if (!book.run(error)) {
            return false;
        }
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("PDF writing failed: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    return true;
}

} // namespace lx62::manualgen
