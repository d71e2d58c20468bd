// The host's message box as a person sees it: a warning sign, the text wrapped to the box, and an
// OK button that answers it. Host main thread.
#pragma once

#include "standins/dawhost/SkinArt.h"

#include <string>
#include <vector>

namespace lx62::dawhost {

class MessageView
{
public:
    explicit MessageView(std::string text);

    const std::string& text() const { return text_; }
    int width() const;
    int height() const;
    Surface render() const;
    bool writePng(const std::string& path, std::string& error) const;
    // A press at (x, y) in the box: true when it answers the box (on its OK button).
    bool press(int x, int y) const;

private:
    struct Box
    {
        int x, y, width, height;
        bool contains(int px, int py) const
        {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };
    Box okButton() const;

    std::string text_;
    std::vector<std::string> lines_;
};

} // namespace lx62::dawhost
