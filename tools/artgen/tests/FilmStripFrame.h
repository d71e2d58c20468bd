// The frame of a film strip (frames stacked top to bottom) that a picture shows at a place.
#pragma once

#include "tools/artgen/tests/PngImage.h"

#include <cstdint>
#include <functional>

namespace lx62::artgen::test {

// The frame of `strip` (frames of `width` x `height`, taken from column `sourceX`) that a picture
// (`pixelAt`: 0xRRGGBB) shows with its top-left corner at (x, y), compared where the strip is
// opaque; -1 when none matches.
inline int shownFrame(const std::function<uint32_t(int x, int y)>& pixelAt, int x, int y,
                      const PngImage& strip, int width, int height, int sourceX = 0)
{
    const int frames = strip.height() / height;
    for (int frame = 0; frame < frames; ++frame) {
        bool same = true;
        for (int dy = 0; dy < height && same; ++dy) {
            for (int dx = 0; dx < width && same; ++dx) {
                const uint32_t art = strip.pixel(sourceX + dx, frame * height + dy);
                same = PngImage::alpha(art) != 0xFF ||
                       (pixelAt(x + dx, y + dy) & 0xFFFFFFu) == (art & 0xFFFFFFu);
            }
        }
        if (same) {
            return frame;
        }
    }
    return -1;
}

} // namespace lx62::artgen::test
