#include "standins/dawhost/MessageView.h"

#include "standins/dawhost/HostLook.h"

#include <cmath>
#include <sstream>

namespace lx62::dawhost {

namespace {

constexpr int kWidth = 440;
constexpr int kTextLeft = 64;
constexpr int kTextRight = 20;
constexpr int kTop = 20;
constexpr int kLineHeight = 18;
constexpr double kTextSize = 12;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kBottom = 16;

// The words of `text` in lines that fit `width` at the message's text size.
std::vector<std::string> wrap(const std::string& text, double width)
{
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(cr, longer, kTextSize) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return lines;
}

// The warning sign: an amber triangle with an exclamation mark.
void drawWarningSign(cairo_t* cr, double x, double y, double size)
{
    cairo_move_to(cr, x + size / 2, y);
    cairo_line_to(cr, x + size, y + size * 0.9);
    cairo_line_to(cr, x, y + size * 0.9);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.93, 0.66, 0.13);
    cairo_fill(cr);
    drawText(cr, "!", x, y + size * 0.2, size, size * 0.7, size * 0.55, kWindow, Align::Centre, true);
}

} // namespace

MessageView::MessageView(std::string text)
    : text_(std::move(text)), lines_(wrap(text_, kWidth - kTextLeft - kTextRight))
{
}

int MessageView::width() const
{
    return kWidth;
}

int MessageView::height() const
{
    const int textHeight = std::max(1, int(lines_.size())) * kLineHeight;
    return kTop + std::max(textHeight, 36) + 20 + kButtonHeight + kBottom;
}

MessageView::Box MessageView::okButton() const
{
    return {kWidth - kTextRight - kButtonWidth, height() - kBottom - kButtonHeight, kButtonWidth,
            kButtonHeight};
}

Surface MessageView::render() const
{
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width(), height()), cairo_surface_destroy);
    cairo_t* cr = cairo_create(image.get());
    setColour(cr, kWindow);
    cairo_paint(cr);
    drawWarningSign(cr, 20, kTop, 30);
    for (size_t i = 0; i < lines_.size(); ++i) {
        drawText(cr, lines_[i], kTextLeft, kTop + double(i) * kLineHeight, kWidth - kTextLeft - kTextRight,
                 kLineHeight, kTextSize, kInk, Align::Left);
    }
    const Box ok = okButton();
    roundedRect(cr, ok.x + 0.5, ok.y + 0.5, ok.width - 1, ok.height - 1, 4);
    setColour(cr, kFace);
    cairo_fill_preserve(cr);
    setColour(cr, kAccent);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawText(cr, "OK", ok.x, ok.y, ok.width, ok.height, kTextSize, kInk, Align::Centre, true);
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    return image;
}

bool MessageView::writePng(const std::string& path, std::string& error) const
{
    return writeImagePng(render().get(), path, error);
}

bool MessageView::press(int x, int y) const
{
    return okButton().contains(x, y);
}

} // namespace lx62::dawhost
