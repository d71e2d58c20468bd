#include "extension/tools/KrfWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace lx62::extension::krf {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

// 64-bit FNV-1a, twice with different offsets: a stable id, not a security measure.
uint64_t fnv(uint64_t hash, const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    }
    return hash;
}

} // namespace

bool KrfWriter::add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    for (const Item& item : items) {
        if (item.name == name) {
            return false;
        }
    }
    Item item{name, bytes, static_cast<uint32_t>(bytes.size()), false};
    std::vector<uint8_t> packed = deflate(bytes);
    if (!packed.empty() && packed.size() < bytes.size()) {
        item.stored = std::move(packed);
        item.compressed = true;
    }
    items.push_back(std::move(item));
    return true;
}

std::vector<uint8_t> KrfWriter::finish() const
{
    std::vector<uint8_t> file(kHeader, kHeader + std::strlen(kHeader));
    std::vector<uint32_t> offsets;
    uint64_t first = 0xCBF29CE484222325ULL;
    uint64_t second = 0x84222325CBF29CE4ULL;
    for (const Item& item : items) {
        offsets.push_back(static_cast<uint32_t>(file.size()));
        file.insert(file.end(), item.stored.begin(), item.stored.end());
        const auto* name = reinterpret_cast<const uint8_t*>(item.name.c_str());
        first = fnv(fnv(first, name, item.name.size() + 1), item.stored.data(), item.stored.size());
        second = fnv(fnv(second, item.stored.data(), item.stored.size()), name, item.name.size() + 1);
    }
    std::vector<uint8_t> directory;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        putU32(directory, item.compressed ? kCompressed : kStored);
        putU32(directory, offsets[i]);
        putU32(directory, static_cast<uint32_t>(item.stored.size()));
        if (item.compressed) {
            putU32(directory, item.unpackedSize);
        }
        directory.insert(directory.end(), item.name.begin(), item.name.end());
        directory.push_back(0);
    }
    file.insert(file.end(), directory.begin(), directory.end());

    char id[33];
    std::snprintf(id, sizeof id, "%016llX%016llX", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    file.insert(file.end(), id, id + 32);
    putU32(file, static_cast<uint32_t>(directory.size()));
    putU32(file, static_cast<uint32_t>(items.size()));
    putU32(file, kTrailerSize);
    file.insert(file.end(), kTrailerMagic, kTrailerMagic + 4);
    return file;
}

} // namespace lx62::extension::krf
