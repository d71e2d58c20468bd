// Test artwork: every frame and colour column of an image painted in one coded colour, so a
// test can tell from a single pixel which image, frame and column a control drew.
//
//   red   = frame mod 256
//   green = column x 4 + frame / 256   (frames below 1024, columns below 64)
//   blue  = the image's code: FNV-1a of its name, mod 255 (never 255, so never the magenta key)
//
// An image with a key colour (key=#RRGGBB) gets a one-pixel border of the key around every cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace lx62::artgen {

constexpr uint32_t testArtImageCode(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash % 255;
}

// 0xRRGGBB
constexpr uint32_t testArtColour(std::string_view name, int frame, int column)
{
    const uint32_t red = static_cast<uint32_t>(frame) & 255;
    const uint32_t green = (static_cast<uint32_t>(column) * 4 + (static_cast<uint32_t>(frame) >> 8)) & 255;
    return red << 16 | green << 8 | testArtImageCode(name);
}

} // namespace lx62::artgen
