#include "mixer/scenes/SceneChunkCheck.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace lx62::scenes {

namespace {

constexpr qsizetype kHeaderSize = 32;
constexpr size_t kNameSize = 16;
constexpr qsizetype kSwapFlagOffset = 16;
constexpr qsizetype kVersionOffset = 24;
constexpr qsizetype kSizeOffset = 28;
constexpr uint32_t kFormatVersion = 10100; // older chunks list ids only
constexpr uint16_t kLastParamId = 176;
constexpr uint16_t kMarkerBit = 0x8000;
constexpr uint16_t kElementMarker = 0x8001;
constexpr uint16_t kArrayFlag = 0x4000;
constexpr std::string_view kEndChunk = "END_CHUNK";

struct Section
{
    uint32_t version = 0;
    qsizetype offset = 0;
    qsizetype size = 0;
};

uint32_t loadWord(const uint8_t* p, bool swapped)
{
    return swapped ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Walks the sections from the start as the device memory does; a section running past the block
// is refused.
std::optional<Section> findSection(const QByteArray& block, std::string_view wanted)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
    qsizetype offset = 0;
    while (offset + kHeaderSize <= block.size()) {
        const uint8_t* header = bytes + offset;
        const std::string_view name(reinterpret_cast<const char*>(header),
                                    strnlen(reinterpret_cast<const char*>(header), kNameSize));
        const bool swapped = header[kSwapFlagOffset] != 0;
        const uint64_t size = loadWord(header + kSizeOffset, swapped);
        if (size == 0 && name == kEndChunk)
            return std::nullopt;
        const qsizetype payload = offset + kHeaderSize;
        if (size > static_cast<uint64_t>(block.size() - payload))
            return std::nullopt;
        if (name == wanted)
            return Section{loadWord(header + kVersionOffset, swapped), payload, static_cast<qsizetype>(size)};
        offset = payload + static_cast<qsizetype>(size);
    }
    return std::nullopt;
}

} // namespace

bool isSceneChunk(const QByteArray& block)
{
    const auto format = findSection(block, "F_CurrentScene");
    const auto data = findSection(block, "D_CurrentScene");
    if (!format || !data || format->size % 2 != 0)
        return false;
    const auto* entries = reinterpret_cast<const uint8_t*>(block.constData()) + format->offset;
    const qsizetype words = format->size / 2;
    const auto word = [entries](qsizetype i) {
        return static_cast<uint16_t>((entries[2 * i] << 8) | entries[2 * i + 1]);
    };
    const bool idsOnly = format->version < kFormatVersion;
    uint64_t elements = 1;
    uint64_t needed = 0; // data bytes the format names (known only for the current version)
    for (qsizetype i = 0; i < words;) {
        const uint16_t id = word(i++);
        if (id & kMarkerBit) {
            if (id != kElementMarker || i >= words)
                return false;
            elements = word(i++);
            continue;
        }
        if (idsOnly) {
            if (id > kLastParamId)
                return false;
            continue;
        }
        if (i >= words)
            return false;
        const uint16_t formatWord = word(i++);
        const unsigned width = formatWord & 0xFF;
        if (width != 1 && width != 2 && width != 4)
            return false;
        uint64_t count = 1;
        if (formatWord & kArrayFlag) {
            if (i >= words)
                return false;
            count = word(i++) & 0x7FFF;
            if (count == 0)
                count = 1;
        }
        needed += width * elements * count;
        if (needed > static_cast<uint64_t>(data->size))
            return false;
    }
    return true;
}

} // namespace lx62::scenes
