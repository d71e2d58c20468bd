// A skin ready to draw: its checked layout and its bitmaps, decoded from the skin container.
#pragma once

#include "standins/dawhost/KrfArchive.h"
#include "standins/dawhost/SkinTemplate.h"

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

using Surface = std::shared_ptr<cairo_surface_t>;

// An image of a PNG or an uncompressed 24- or 32-bit BMP, or null with the reason in `error`.
// Sizes and offsets are checked against the bytes; images larger than kMaxSkinExtent on a side
// (times the frames of a strip) are refused.
Surface decodeSkinImage(const std::vector<uint8_t>& bytes, std::string& error);

// Host main thread (read only once made).
class SkinArt
{
public:
    // The layout of "skin.xml" and every bitmap it names. Null with the reason when the layout is
    // refused; a bitmap that is missing or unreadable is left out (and named in `warnings`), and
    // its controls are drawn without it.
    static std::shared_ptr<const SkinArt> load(const KrfArchive& archive, std::string& error,
                                               std::vector<std::string>* warnings = nullptr);

    // Art from a layout and images made elsewhere (tests draw with images of their own).
    static std::shared_ptr<const SkinArt> make(SkinDescription skin, std::map<std::string, Surface> images);

    const SkinDescription& description() const { return skin; }
    // The bitmap of that name, or null.
    cairo_surface_t* image(const std::string& bitmapName) const;
    int frames(const std::string& bitmapName) const;

private:
    SkinDescription skin;
    std::map<std::string, Surface> images;
};

} // namespace lx62::dawhost
