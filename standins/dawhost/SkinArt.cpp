#include "standins/dawhost/SkinArt.h"

#include <cstring>

namespace lx62::dawhost {

namespace {

Surface own(cairo_surface_t* surface)
{
    return Surface(surface, cairo_surface_destroy);
}

uint32_t le(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    }
    return value;
}

struct Reader
{
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->bytes.size() - reader->at) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// PNG width and height from the header chunk, before cairo allocates anything.
bool pngSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height)
{
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto be = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    width = be(16);
    height = be(20);
    return true;
}

constexpr uint32_t kMaxImageSide = static_cast<uint32_t>(kMaxSkinExtent) * 64;
constexpr uint64_t kMaxImagePixels = 16u * 1024 * 1024;

bool sizeAllowed(uint32_t width, uint32_t height, std::string& error)
{
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        uint64_t(width) * height > kMaxImagePixels) {
        error = "image size " + std::to_string(width) + " x " + std::to_string(height) + " refused";
        return false;
    }
    return true;
}

Surface decodeBmp(const std::vector<uint8_t>& bytes, std::string& error)
{
    if (bytes.size() < 54) {
        error = "BMP shorter than its headers";
        return nullptr;
    }
    const uint32_t offset = le(bytes, 10, 4);
    const uint32_t header = le(bytes, 14, 4);
    const auto width = static_cast<int32_t>(le(bytes, 18, 4));
    const auto rawHeight = static_cast<int32_t>(le(bytes, 22, 4));
    const uint32_t planes = le(bytes, 26, 2);
    const uint32_t bits = le(bytes, 28, 2);
    const uint32_t compression = le(bytes, 30, 4);
    if (header < 40 || planes != 1 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3)) {
        error = "only uncompressed 24- and 32-bit BMPs are read";
        return nullptr;
    }
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
        error = "BMP with a bad size";
        return nullptr;
    }
    const bool bottomUp = rawHeight > 0;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(bottomUp ? rawHeight : -rawHeight);
    if (!sizeAllowed(w, h, error)) {
        return nullptr;
    }
    const uint64_t rowSize = (uint64_t(w) * (bits / 8) + 3) & ~uint64_t(3);
    if (offset < 54 || offset > bytes.size() || rowSize * h > bytes.size() - offset) {
        error = "BMP pixels run past the end of the file";
        return nullptr;
    }
    Surface surface = own(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, static_cast<int>(h)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
        return nullptr;
    }
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (uint32_t y = 0; y < h; ++y) {
        const size_t source = offset + size_t(rowSize) * (bottomUp ? h - 1 - y : y);
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(stride) * y);
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = bytes.data() + source + size_t(x) * (bits / 8);
            row[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

Surface decodeSkinImage(const std::vector<uint8_t>& bytes, std::string& error)
{
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!pngSize(bytes, width, height)) {
            error = "PNG without a header";
            return nullptr;
        }
        if (!sizeAllowed(width, height, error)) {
            return nullptr;
        }
        Reader reader{bytes};
        Surface surface = own(cairo_image_surface_create_from_png_stream(readPng, &reader));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            error = std::string("PNG: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
            return nullptr;
        }
        return surface;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decodeBmp(bytes, error);
    }
    error = "neither a PNG nor a BMP";
    return nullptr;
}

std::shared_ptr<const SkinArt> SkinArt::load(const KrfArchive& archive, std::string& error,
                                             std::vector<std::string>* warnings)
{
    const KrfArchive::Item* description = archive.find("skin.xml");
    if (!description) {
        error = "no skin.xml";
        return nullptr;
    }
    std::optional<SkinDescription> skin = parseSkin(
        std::string_view(reinterpret_cast<const char*>(description->data.data()), description->data.size()),
        error);
    if (!skin) {
        error = "skin.xml: " + error;
        return nullptr;
    }
    auto art = std::make_shared<SkinArt>();
    art->skin = std::move(*skin);
    for (const auto& [name, bitmap] : art->skin.bitmaps) {
        const KrfArchive::Item* item = archive.find(bitmap.file);
        std::string why = "no such item";
        Surface image = item ? decodeSkinImage(item->data, why) : nullptr;
        if (image && cairo_image_surface_get_height(image.get()) < bitmap.frames) {
            why = "fewer rows than frames";
            image = nullptr;
        }
        if (image) {
            art->images[name] = image;
        } else if (warnings) {
            warnings->push_back("bitmap " + name + " (" + bitmap.file + "): " + why);
        }
    }
    return art;
}

std::shared_ptr<const SkinArt> SkinArt::make(SkinDescription skin, std::map<std::string, Surface> images)
{
    auto art = std::make_shared<SkinArt>();
    art->skin = std::move(skin);
    art->images = std::move(images);
    return art;
}

cairo_surface_t* SkinArt::image(const std::string& bitmapName) const
{
    auto found = images.find(bitmapName);
    return found == images.end() ? nullptr : found->second.get();
}

int SkinArt::frames(const std::string& bitmapName) const
{
    const SkinBitmap* bitmap = skin.bitmap(bitmapName);
    return bitmap ? bitmap->frames : 1;
}

} // namespace lx62::dawhost
