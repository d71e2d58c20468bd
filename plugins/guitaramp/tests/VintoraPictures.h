// What the amp editors' pictures are checked with: places in an editor, and the frame of a film
// strip that a picture shows at one.
#pragma once

#include "tools/artgen/tests/FilmStripFrame.h"
#include "tools/artgen/tests/PngImage.h"

#include <cstdint>
#include <functional>

namespace VintoraTest {

struct Point
{
    int x;
    int y;
};

// Where every model's editor has its level strips (input left, right, output left, right), and
// their frames' size.
inline constexpr Point kLeadStrips[4] = {{243, 171}, {243, 176}, {378, 171}, {378, 176}};
inline constexpr int kStripWidth = 72;
inline constexpr int kStripHeight = 3;

// The frame of `strip` that a picture (`pixelAt`: 0xRRGGBB) shows at `at`; -1 when none matches.
inline int shownFrame(const std::function<uint32_t(int x, int y)>& pixelAt, Point at,
                      const lx62::artgen::test::PngImage& strip, int width, int height)
{
    return lx62::artgen::test::shownFrame(pixelAt, at.x, at.y, strip, width, height);
}

} // namespace VintoraTest
