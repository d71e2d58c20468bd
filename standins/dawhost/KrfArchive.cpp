#include "standins/dawhost/KrfArchive.h"

#include <zlib.h>

#include <cstring>

namespace lx62::dawhost {

namespace {

constexpr char kHeader[] = "Korvat Resource File\r\n";
constexpr size_t kHeaderSize = sizeof kHeader - 1;
constexpr uint32_t kTrailerSize = 48;
constexpr uint32_t kStored = 2;
constexpr uint32_t kCompressed = 6;

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool isHexDigit(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

const KrfArchive::Item* KrfArchive::find(const std::string& name) const
{
    for (const Item& item : items) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

bool KrfArchive::read(const std::vector<uint8_t>& file, std::string& error)
{
    items.clear();
    id.clear();
    if (file.size() < kHeaderSize + kTrailerSize || std::memcmp(file.data(), kHeader, kHeaderSize) != 0) {
        error = "not a Korvat Resource File";
        return false;
    }
    const size_t trailer = file.size() - kTrailerSize;
    if (std::memcmp(&file[trailer + 44], "KRF2", 4) != 0 || u32At(file, trailer + 40) != kTrailerSize) {
        error = "no KRF2 trailer";
        return false;
    }
    for (size_t i = 0; i < 32; ++i) {
        if (!isHexDigit(file[trailer + i])) {
            error = "the container id is not 32 upper-case hexadecimal digits";
            return false;
        }
    }
    const uint32_t directorySize = u32At(file, trailer + 32);
    const uint32_t count = u32At(file, trailer + 36);
    if (directorySize > trailer - kHeaderSize) {
        error = "the directory runs outside the file";
        return false;
    }
    const size_t directoryStart = trailer - directorySize;
    size_t at = directoryStart;
    std::vector<Item> found;
    for (uint32_t index = 0; index < count; ++index) {
        if (trailer - at < 12) {
            error = "directory entry " + std::to_string(index) + " is cut short";
            return false;
        }
        Item item;
        item.flags = u32At(file, at);
        const uint32_t offset = u32At(file, at + 4);
        item.storedSize = u32At(file, at + 8);
        at += 12;
        uint32_t unpacked = item.storedSize;
        if (item.flags == kCompressed) {
            if (trailer - at < 4) {
                error = "directory entry " + std::to_string(index) + " is cut short";
                return false;
            }
            unpacked = u32At(file, at);
            at += 4;
        } else if (item.flags != kStored) {
            error = "directory entry " + std::to_string(index) + " has flags " + std::to_string(item.flags);
            return false;
        }
        const void* end = std::memchr(&file[at], 0, trailer - at);
        if (!end) {
            error = "directory entry " + std::to_string(index) + " has no name";
            return false;
        }
        item.name.assign(reinterpret_cast<const char*>(&file[at]),
                         static_cast<const uint8_t*>(end) - &file[at]);
        at += item.name.size() + 1;
        if (offset < kHeaderSize || offset > directoryStart || item.storedSize > directoryStart - offset) {
            error = "the data of \"" + item.name + "\" lies outside the data area";
            return false;
        }
        if (unpacked > kMaxItemSize) {
            error = "\"" + item.name + "\" is too large";
            return false;
        }
        if (item.flags == kCompressed) {
            item.data.resize(unpacked);
            uLongf size = unpacked;
            if (uncompress(item.data.data(), &size, &file[offset], item.storedSize) != Z_OK ||
                size != unpacked) {
                error = "\"" + item.name + "\" does not inflate to its size";
                return false;
            }
        } else {
            item.data.assign(file.begin() + offset, file.begin() + offset + item.storedSize);
        }
        found.push_back(std::move(item));
    }
    if (at != trailer) {
        error = "the directory's size does not match its entries";
        return false;
    }
    items = std::move(found);
    id.assign(reinterpret_cast<const char*>(&file[trailer]), 32);
    return true;
}

} // namespace lx62::dawhost
