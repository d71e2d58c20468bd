// Writes a skin container of the brand's host ("Korvat Resource File", version "KRF2").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx62::extension::krf {

// Little-endian throughout:
//   "Korvat Resource File" CR LF
//   the items' data, one after the other, stored as is or as a zlib stream
//   the directory: per item u32 flags (kStored or kCompressed), u32 offset from the start of the
//     file, u32 stored size, for a compressed item u32 size unpacked, the name and a zero byte
//   the trailer of kTrailerSize bytes: a 32-digit upper-case hexadecimal id, u32 directory size,
//     u32 item count, u32 trailer size, "KRF2"
inline constexpr char kHeader[] = "Korvat Resource File\r\n";
inline constexpr uint32_t kStored = 2;
inline constexpr uint32_t kCompressed = 6;
inline constexpr uint32_t kTrailerSize = 48;
inline constexpr char kTrailerMagic[] = "KRF2";

class KrfWriter
{
public:
    // An item is compressed when the zlib stream is smaller than the bytes. False for an empty or
    // repeated name, or a name with a zero byte.
    bool add(const std::string& name, const std::vector<uint8_t>& bytes);
    // The whole container. The id is a digest of the names and bytes, so the same items give the
    // same file.
    std::vector<uint8_t> finish() const;

    size_t itemCount() const { return items.size(); }

private:
    struct Item
    {
        std::string name;
        std::vector<uint8_t> stored;
        uint32_t unpackedSize;
        bool compressed;
    };
    std::vector<Item> items;
};

} // namespace lx62::extension::krf
