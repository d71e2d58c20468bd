#include "tools/manualgen/ManualSource.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace lx62::manualgen {

namespace {

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

bool toNumber(const std::string& s, double& out)
{
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool toInt(const std::string& s, int& out)
{
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

// "text | caption" splits at the last bar.
void splitCaption(const std::string& s, std::string& head, std::string& caption)
{
    const auto bar = s.rfind('|');
    head = trim(bar == std::string::npos ? s : s.substr(0, bar));
    caption = bar == std::string::npos ? std::string() : trim(s.substr(bar + 1));
}

class Parser
{
public:
    Parser(ManualSource& out, std::string& error) : out_(out), error_(error) {}

    bool line(int number, const std::string& raw)
    {
        number_ = number;
        const std::string text = trim(raw);
        if (figure_ != nullptr) {
            return figureLine(text);
        }
        if (text.empty() || startsWith(text, "//")) {
            endParagraph();
            inTable_ = false;
            return true;
        }
        if (startsWith(text, "@")) {
            endParagraph();
            inTable_ = false;
            return command(text);
        }
        if (startsWith(text, "## ")) {
            return heading(BlockKind::Section, text.substr(3));
        }
        if (startsWith(text, "# ")) {
            return heading(BlockKind::Chapter, text.substr(2));
        }
        if (startsWith(text, "- ")) {
            endParagraph();
            inTable_ = false;
            out_.blocks.push_back({BlockKind::Bullet, trim(text.substr(2)), {}, false, {}});
            paragraph_ = &out_.blocks.back();
            return true;
        }
        if (startsWith(text, "> ")) {
            endParagraph();
            inTable_ = false;
            out_.blocks.push_back({BlockKind::Note, trim(text.substr(2)), {}, false, {}});
            paragraph_ = &out_.blocks.back();
            return true;
        }
        if (startsWith(text, "|")) {
            endParagraph();
            return tableRow(text);
        }
        if (paragraph_ != nullptr) {
            paragraph_->text += ' ' + text; // a continued paragraph, item or note
        } else {
            inTable_ = false;
            out_.blocks.push_back({BlockKind::Paragraph, text, {}, false, {}});
            paragraph_ = &out_.blocks.back();
        }
        return true;
    }

    bool finish()
    {
        if (figure_ != nullptr) {
            return fail("a figure is not closed with @end");
        }
        if (out_.title.empty()) {
            number_ = 0;
            return fail("no @title");
        }
        return true;
    }

private:
    bool fail(const std::string& reason)
    {
        error_ = "line " + std::to_string(number_) + ": " + reason;
        return false;
    }

    void endParagraph() { paragraph_ = nullptr; }

    bool heading(BlockKind kind, const std::string& text)
    {
        endParagraph();
        inTable_ = false;
        if (trim(text).empty()) {
            return fail("a heading without text");
        }
        out_.blocks.push_back({kind, trim(text), {}, false, {}});
        return true;
    }

    bool tableRow(const std::string& text)
    {
        if (text.size() < 2 || text.back() != '|') {
            return fail("a table row must end with '|'");
        }
        std::vector<std::string> cells;
        std::string cell;
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '|') {
                cells.push_back(trim(cell));
                cell.clear();
            } else {
                cell += text[i];
            }
        }
        if (cells.size() < 2) {
            return fail("a table row needs two cells or more");
        }
        if (inTable_ && cells.size() != columns_) {
            return fail("a table row with " + std::to_string(cells.size()) + " cells in a table of " +
                        std::to_string(columns_));
        }
        Block row{BlockKind::TableRow, {}, cells, !inTable_, {}};
        columns_ = cells.size();
        inTable_ = true;
        out_.blocks.push_back(std::move(row));
        return true;
    }

    bool command(const std::string& text)
    {
        const auto space = text.find(' ');
        const std::string name = text.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : trim(text.substr(space + 1));
        if (name == "@title") {
            out_.title = rest;
        } else if (name == "@subtitle") {
            out_.subtitle = rest;
        } else if (name == "@edition") {
            out_.edition = rest;
        } else if (name == "@newpage") {
            out_.blocks.push_back({BlockKind::PageBreak, {}, {}, false, {}});
        } else if (name == "@figure") {
            return figureStart(rest);
        } else if (name == "@image") {
            return image(rest);
        } else {
            return fail("unknown command " + name);
        }
        return true;
    }

    // @figure WIDTH HEIGHT SCALE [#background] | caption
    bool figureStart(const std::string& rest)
    {
        std::string head;
        Figure figure;
        splitCaption(rest, head, figure.caption);
        const std::vector<std::string> w = words(head);
        if (w.size() < 3 || w.size() > 4 || !toNumber(w[0], figure.width) || !toNumber(w[1], figure.height) ||
            !toNumber(w[2], figure.scale) || figure.width <= 0 || figure.height <= 0 || figure.scale <= 0) {
            return fail("@figure WIDTH HEIGHT SCALE [#rrggbb] | caption");
        }
        if (w.size() == 4) {
            if (w[3].size() != 7 || w[3][0] != '#') {
                return fail("a background is #rrggbb");
            }
            figure.background = w[3];
        }
        out_.blocks.push_back({BlockKind::Figure, {}, {}, false, std::move(figure)});
        figure_ = &out_.blocks.back().figure;
        return true;
    }

    // @image NAME SCALE | caption: one picture, the figure's whole canvas.
    bool image(const std::string& rest)
    {
        std::string head;
        Figure figure;
        splitCaption(rest, head, figure.caption);
        const std::vector<std::string> w = words(head);
        if (w.size() != 2 || !toNumber(w[1], figure.scale) || figure.scale <= 0) {
            return fail("@image NAME SCALE | caption");
        }
        figure.images.push_back({w[0]});
        out_.blocks.push_back({BlockKind::Figure, {}, {}, false, std::move(figure)});
        return true;
    }

    // Inside a figure: "place NAME X Y [frames=N] [frame=N] [callout=N] [width=N]", "label X Y text", "@end".
    bool figureLine(const std::string& text)
    {
        if (text.empty() || startsWith(text, "//")) {
            return true;
        }
        if (text == "@end") {
            figure_ = nullptr;
            return true;
        }
        const std::vector<std::string> w = words(text);
        if (w[0] == "place" && w.size() >= 4) {
            FigureImage image{w[1]};
            if (!toNumber(w[2], image.x) || !toNumber(w[3], image.y)) {
                return fail("place NAME X Y [frames=N] [frame=N] [callout=N] [width=N]");
            }
            for (std::size_t i = 4; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                const std::string key = w[i].substr(0, eq);
                int value = 0;
                if (eq == std::string::npos || !toInt(w[i].substr(eq + 1), value)) {
                    return fail("an option is KEY=NUMBER: " + w[i]);
                }
                if (key == "frames" && value >= 1) {
                    image.frames = value;
                } else if (key == "frame") {
                    image.frame = value;
                } else if (key == "callout") {
                    image.callout = value;
                } else if (key == "width" && value >= 1) {
                    image.width = value;
                } else {
                    return fail("unknown option " + w[i]);
                }
            }
            if (image.frame >= image.frames) {
                return fail("frame " + std::to_string(image.frame) + " of " + std::to_string(image.frames));
            }
            figure_->images.push_back(std::move(image));
            return true;
        }
        if (w[0] == "label" && w.size() >= 4) {
            FigureLabel label;
            if (!toNumber(w[1], label.x) || !toNumber(w[2], label.y)) {
                return fail("label X Y TEXT");
            }
            const auto at = text.find(w[3], text.find(w[2]) + w[2].size());
            label.text = text.substr(at);
            figure_->labels.push_back(std::move(label));
            return true;
        }
        return fail("inside a figure: place, label or @end");
    }

    ManualSource& out_;
    std::string& error_;
    int number_ = 0;
    Block* paragraph_ = nullptr;
    Figure* figure_ = nullptr;
    bool inTable_ = false;
    std::size_t columns_ = 0;
};

} // namespace

bool parseManual(const std::string& text, ManualSource& out, std::string& error)
{
    out = {};
    // Blocks are appended while pointers into the last one are held: reserve room for every line.
    out.blocks.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    Parser parser(out, error);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        if (!parser.line(++number, line)) {
            return false;
        }
    }
    return parser.finish();
}

} // namespace lx62::manualgen
