#include "standins/device/DeviceChunk.h"

#include "protocol/ParamTable.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace lx62::device::chunk {

using namespace lx62::protocol;

namespace {

constexpr size_t kNameSize = 16;
constexpr size_t kSwapAt = 16;
constexpr size_t kVersionAt = 24;
constexpr size_t kSizeAt = 28;
constexpr uint16_t kMarkerWord = 0x8001;
constexpr uint16_t kMarkerBit = 0x8000;
constexpr uint16_t kArrayFlag = 0x4000;
constexpr uint16_t kCountMask = 0x7FFF;
constexpr std::string_view kEndName = "END_CHUNK";

void putBig16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void putLittle32(uint8_t* at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string sectionName(char kind, std::string_view name)
{
    return std::string{kind, '_'} + std::string(name.substr(0, kNameSize - 2));
}

// The section, header first, with its payload.
Bytes section(std::string_view name, const Bytes& payload)
{
    Bytes out(kHeaderSize, 0);
    std::memcpy(out.data(), name.data(), std::min(name.size(), kNameSize));
    putLittle32(&out[kVersionAt], kVersion);
    putLittle32(&out[kSizeAt], static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

uint32_t number(const uint8_t* at, size_t width, bool bigEndian)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = 8 * (bigEndian ? width - 1 - i : i);
        value |= uint32_t{at[i]} << shift;
    }
    return value;
}

struct Section
{
    uint32_t version = 0;
    bool swapped = false;
    std::span<const uint8_t> payload;
};

std::string_view headerName(const uint8_t* header)
{
    const auto* text = reinterpret_cast<const char*>(header);
    return {text, static_cast<size_t>(std::find(text, text + kNameSize, '\0') - text)};
}

std::optional<Section> findSection(std::span<const uint8_t> buffer, std::string_view wanted)
{
    size_t at = 0;
    while (at + kHeaderSize <= buffer.size()) {
        const uint8_t* header = &buffer[at];
        const bool swapped = header[kSwapAt] != 0;
        const size_t size = number(header + kSizeAt, 4, swapped);
        const std::string_view name = headerName(header);
        if (size == 0 && name == kEndName)
            return std::nullopt;
        if (name == wanted) {
            if (size > buffer.size() - at - kHeaderSize)
                return std::nullopt;
            return Section{number(header + kVersionAt, 4, swapped), swapped,
                           buffer.subspan(at + kHeaderSize, size)};
        }
        const size_t next = at + kHeaderSize + size;
        if (next >= buffer.size())
            return std::nullopt;
        at = next;
    }
    return std::nullopt;
}

// Reads the values of one format entry from the data payload, keeping them when `keep`.
class DataReader
{
public:
    DataReader(std::span<const uint8_t> data, bool swapped) : data_(data), swapped_(swapped) {}

    bool take(uint16_t param, uint16_t elements, uint16_t count, uint8_t width, uint8_t kind, bool keep,
              std::vector<Value>& values)
    {
        if (width != 1 && width != 2 && width != 4)
            return false;
        for (uint16_t element = 0; element < elements; ++element) {
            for (uint16_t index = 0; index < count; ++index) {
                if (width > data_.size() - at_)
                    return false;
                uint32_t bits = number(&data_[at_], width, swapped_ && width > 1);
                at_ += width;
                if (kind == static_cast<uint8_t>(ParamKind::Signed) && width < 4) {
                    const uint32_t sign = 1u << (8 * width - 1);
                    bits = (bits ^ sign) - sign;
                }
                if (keep)
                    values.push_back({param, element, index, static_cast<int32_t>(bits)});
            }
        }
        return true;
    }

private:
    std::span<const uint8_t> data_;
    bool swapped_;
    size_t at_ = 0;
};

const ParamDescriptor* ownDescriptor(uint16_t id)
{
    const ParamDescriptor* descriptor = paramDescriptor(id);
    if (descriptor && descriptor->linkedId >= 0)
        descriptor = paramDescriptor(static_cast<uint16_t>(descriptor->linkedId));
    return descriptor;
}

} // namespace

Bytes write(const DeviceImage& image, std::string_view name, ParamList list)
{
    Bytes format;
    Bytes data;
    uint16_t elements = 1;
    for (const ParamListEntry& entry : list) {
        if (entry.isMarker()) {
            elements = entry.markerCount();
            putBig16(format, kMarkerWord);
            putBig16(format, elements);
            continue;
        }
        const ParamDescriptor& descriptor = *entry.descriptor;
        putBig16(format, descriptor.id);
        putBig16(format,
                 static_cast<uint16_t>(descriptor.widthKindWord() | (descriptor.isArray() ? kArrayFlag : 0)));
        if (descriptor.isArray())
            putBig16(format, descriptor.arrayCount());
        for (uint16_t element = 0; element < elements; ++element) {
            for (uint16_t index = 0; index < descriptor.arrayCount(); ++index) {
                // The image keeps its values little-endian, as the data section does.
                if (const std::optional<size_t> at = valueOffset(descriptor, element, index))
                    data.insert(data.end(), image.bytes().begin() + static_cast<std::ptrdiff_t>(*at),
                                image.bytes().begin() + static_cast<std::ptrdiff_t>(*at + descriptor.width));
            }
        }
    }
    Bytes out = section(sectionName('F', name), format);
    const Bytes dataSection = section(sectionName('D', name), data);
    out.insert(out.end(), dataSection.begin(), dataSection.end());
    return out;
}

std::optional<std::vector<Value>> read(std::span<const uint8_t> chunk, std::string_view name)
{
    const std::optional<Section> format = findSection(chunk, sectionName('F', name));
    const std::optional<Section> data = format ? findSection(chunk, sectionName('D', name)) : std::nullopt;
    if (!format || !data)
        return std::nullopt;
    const bool current = format->version >= kVersion;
    const std::span<const uint8_t> words = format->payload;
    DataReader reader(data->payload, data->swapped);
    std::vector<Value> values;
    uint16_t elements = 1;
    size_t at = 0;
    auto nextWord = [&](uint16_t& word) {
        if (words.size() - at < 2)
            return false;
        word = static_cast<uint16_t>(number(&words[at], 2, true));
        at += 2;
        return true;
    };
    uint16_t word = 0;
    while (nextWord(word)) {
        if (word & kMarkerBit) {
            if (word != kMarkerWord || !nextWord(elements))
                return std::nullopt;
            continue;
        }
        const ParamDescriptor* descriptor = ownDescriptor(word);
        uint8_t width = 0;
        uint8_t kind = 0;
        uint16_t count = 1;
        if (current) {
            uint16_t formatWord = 0;
            if (!nextWord(formatWord))
                return std::nullopt;
            width = static_cast<uint8_t>(formatWord & 0xFF);
            kind = static_cast<uint8_t>((formatWord >> 8) & 0x3F);
            if (formatWord & kArrayFlag) {
                if (!nextWord(count))
                    return std::nullopt;
                count = std::max<uint16_t>(count & kCountMask, 1);
            }
        } else {
            // Older chunks name ids only; the device's own table gives the rest.
            if (!descriptor)
                return std::nullopt;
            width = descriptor->width;
            kind = descriptor->kind;
            count = descriptor->arrayCount();
        }
        const bool keep = descriptor && descriptor->kind == kind;
        if (!reader.take(keep ? descriptor->id : word, elements, count, width, kind, keep, values))
            return std::nullopt;
    }
    return values;
}

} // namespace lx62::device::chunk
