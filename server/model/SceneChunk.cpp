#include "server/model/SceneChunk.h"

#include "server/model/EffectResources.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

constexpr size_t kNameSize = 16;
constexpr size_t kSwapFlagOffset = 16;
constexpr size_t kVersionOffset = 24;
constexpr size_t kSizeOffset = 28;
constexpr uint16_t kMarkerWord = 0x8001;
constexpr uint16_t kArrayFlag = 0x4000;
constexpr std::string_view kEndChunk = "END_CHUNK";

uint16_t loadBig16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void storeBig16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

uint32_t loadWord(const uint8_t* p, bool swapped)
{
    return swapped ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void storeLittle(uint8_t* p, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A value of 1, 2 or 4 bytes, sign- or zero-extended by kind.
int32_t loadValue(const uint8_t* p, size_t width, bool swapped, bool isSigned)
{
    uint32_t raw = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t byte = swapped ? width - 1 - i : i;
        raw |= uint32_t{p[byte]} << (8 * i);
    }
    if (width == 1)
        return isSigned ? int32_t{static_cast<int8_t>(raw)} : static_cast<int32_t>(raw);
    if (width == 2)
        return isSigned ? int32_t{static_cast<int16_t>(raw)} : static_cast<int32_t>(raw);
    return static_cast<int32_t>(raw);
}

std::string sectionName(char prefix, std::string_view chunkName)
{
    std::string name{prefix, '_'};
    name += chunkName.substr(0, kNameSize - 2);
    return name;
}

void writeHeader(uint8_t* header, std::string_view name, uint32_t payloadSize)
{
    std::memset(header, 0, SceneChunk::kHeaderSize);
    std::memcpy(header, name.data(), std::min(name.size(), kNameSize));
    storeLittle(header + kVersionOffset, SceneChunk::kVersion, 4);
    storeLittle(header + kSizeOffset, payloadSize, 4);
}

struct Section
{
    uint32_t version = 0;
    bool swapped = false;
    std::span<const uint8_t> payload;
};

// Finds a section by name. A section whose size runs past the buffer is refused.
ChunkResult findSection(std::span<const uint8_t> buffer, std::string_view wanted, Section& section)
{
    uint64_t offset = 0;
    while (offset + SceneChunk::kHeaderSize <= buffer.size()) {
        const uint8_t* header = buffer.data() + offset;
        const auto* nameBytes = reinterpret_cast<const char*>(header);
        const std::string_view name(nameBytes, strnlen(nameBytes, kNameSize));
        const bool swapped = header[kSwapFlagOffset] != 0;
        const uint64_t size = loadWord(header + kSizeOffset, swapped);
        if (size == 0 && name == kEndChunk)
            return ChunkResult::NotFound;
        const uint64_t payloadStart = offset + SceneChunk::kHeaderSize;
        if (name == wanted) {
            if (size > buffer.size() - payloadStart)
                return ChunkResult::BadFormat;
            section.version = loadWord(header + kVersionOffset, swapped);
            section.swapped = swapped;
            section.payload = buffer.subspan(payloadStart, size);
            return ChunkResult::Ok;
        }
        const uint64_t next = payloadStart + size;
        if (next >= buffer.size())
            break;
        offset = next;
    }
    return ChunkResult::NotFound;
}

const ParamDescriptor* readerDescriptor(uint16_t id)
{
    const ParamDescriptor* descriptor = paramDescriptor(id);
    if (descriptor && descriptor->linkedId != -1)
        descriptor = paramDescriptor(static_cast<uint16_t>(descriptor->linkedId));
    return descriptor;
}

// Walks the format entries and writes the values they describe into the model.
ChunkResult loadValues(MemoryModel& model, const Section& format, const Section& data)
{
    const bool idsOnly = format.version < SceneChunk::kVersion;
    const std::span<const uint8_t> entries = format.payload;
    const std::span<const uint8_t> values = data.payload;
    size_t at = 0;
    size_t valueAt = 0;
    uint16_t elements = 1;

    const auto nextWord = [&](uint16_t& word) {
        if (at + 2 > entries.size())
            return false;
        word = loadBig16(entries.data() + at);
        at += 2;
        return true;
    };

    uint16_t word = 0;
    while (nextWord(word)) {
        if (word & 0x8000) {
            if (word != kMarkerWord || !nextWord(elements))
                return ChunkResult::BadFormat;
            continue;
        }
        const ParamDescriptor* target = nullptr;
        size_t width = 0;
        bool isSigned = false;
        uint32_t arrayCount = 1;
        if (idsOnly) {
            target = readerDescriptor(word);
            if (!target)
                return ChunkResult::BadId;
            width = target->width;
            isSigned = target->paramKind() == ParamKind::Signed;
            arrayCount = target->arrayCount();
        } else {
            uint16_t formatWord = 0;
            if (!nextWord(formatWord))
                return ChunkResult::BadFormat;
            width = formatWord & 0xFF;
            const uint8_t kind = (formatWord >> 8) & 0x3F;
            if (formatWord & kArrayFlag) {
                uint16_t count = 0;
                if (!nextWord(count))
                    return ChunkResult::BadFormat;
                arrayCount = count & 0x7FFF;
                if (arrayCount == 0)
                    arrayCount = 1;
            }
            target = readerDescriptor(word);
            if (target && target->kind != kind)
                target = nullptr; // another layout's meaning: consumed, not taken
            isSigned = kind == static_cast<uint8_t>(ParamKind::Signed);
        }
        if (width != 1 && width != 2 && width != 4)
            return ChunkResult::BadFormat;

        for (uint32_t element = 0; element < elements; ++element) {
            for (uint32_t index = 0; index < arrayCount; ++index) {
                if (width > values.size() - valueAt)
                    return ChunkResult::BadFormat;
                const int32_t value = loadValue(values.data() + valueAt, width, data.swapped, isSigned);
                valueAt += width;
                if (target && element <= 0xFFFF && index <= 0xFFFF) {
                    // A value the model refuses (element or index beyond the parameter) is dropped.
                    model.write(*target, static_cast<uint16_t>(element), static_cast<uint16_t>(index), value,
                                writeflag::Clamp, writeoption::All);
                }
            }
        }
    }
    // Nothing can be inserted at the high sample rates, whatever the chunk held.
    if (model.valueOf(param::SysFsCode) > 3) {
        EffectResources effects(model);
        effects.releaseAll();
        model.recordChangedBlocks(effects.changedBlocks(), writeoption::All);
    }
    return ChunkResult::Ok;
}

} // namespace

uint32_t SceneChunk::size(ParamList list)
{
    uint32_t formatBytes = 0;
    uint32_t dataBytes = 0;
    uint32_t elements = 1;
    for (const ParamListEntry& entry : list) {
        if (entry.isMarker()) {
            formatBytes += 4;
            elements = entry.markerCount();
            continue;
        }
        if (!entry.descriptor)
            break;
        const ParamDescriptor& d = *entry.descriptor;
        formatBytes += d.isArray() ? 6 : 4;
        const uint32_t addressable = std::min<uint32_t>(elements, elementCount(d));
        dataBytes += d.width * addressable * d.arrayCount();
    }
    return static_cast<uint32_t>(2 * kHeaderSize) + formatBytes + dataBytes;
}

ChunkResult SceneChunk::write(const MemoryModel& model, std::span<uint8_t> buffer, std::string_view name,
                              ParamList list, size_t* written)
{
    if (buffer.size() < size(list))
        return ChunkResult::BufferTooSmall;

    // Format payload first, its header then placed in front of it.
    uint8_t* out = buffer.data() + kHeaderSize;
    for (const ParamListEntry& entry : list) {
        if (entry.isMarker()) {
            storeBig16(out, kMarkerWord);
            storeBig16(out + 2, entry.markerCount());
            out += 4;
            continue;
        }
        if (!entry.descriptor)
            break;
        const ParamDescriptor& d = *entry.descriptor;
        storeBig16(out, d.id);
        storeBig16(out + 2, static_cast<uint16_t>(d.widthKindWord() | (d.isArray() ? kArrayFlag : 0)));
        out += 4;
        if (d.isArray()) {
            storeBig16(out, d.arrayCount());
            out += 2;
        }
    }
    const auto formatSize = static_cast<uint32_t>(out - (buffer.data() + kHeaderSize));
    writeHeader(buffer.data(), sectionName('F', name), formatSize);

    uint8_t* dataHeader = out;
    out += kHeaderSize;
    uint16_t elements = 1;
    for (const ParamListEntry& entry : list) {
        if (entry.isMarker()) {
            elements = entry.markerCount();
            continue;
        }
        if (!entry.descriptor)
            break;
        const ParamDescriptor& d = *entry.descriptor;
        for (uint16_t element = 0; element < elements; ++element) {
            for (uint16_t index = 0; index < d.arrayCount(); ++index) {
                int32_t value = 0;
                if (!succeeded(model.read(d, element, index, value)))
                    continue; // not addressable, and not counted by size()
                storeLittle(out, static_cast<uint32_t>(value), d.width);
                out += d.width;
            }
        }
    }
    writeHeader(dataHeader, sectionName('D', name), static_cast<uint32_t>(out - dataHeader - kHeaderSize));
    if (written)
        *written = static_cast<size_t>(out - buffer.data());
    return ChunkResult::Ok;
}

ChunkResult SceneChunk::read(MemoryModel& model, std::span<const uint8_t> buffer, std::string_view name)
{
    Section format;
    Section data;
    ChunkResult result = findSection(buffer, sectionName('F', name), format);
    if (result != ChunkResult::Ok)
        return result;
    result = findSection(buffer, sectionName('D', name), data);
    if (result != ChunkResult::Ok)
        return result;

    // Load into a scratch copy and commit only a chunk that reads to its end.
    std::array<uint8_t, kImageSize> scratchImage;
    MemoryModel scratch(scratchImage.data());
    scratch.assign(model);
    result = loadValues(scratch, format, data);
    if (result == ChunkResult::Ok)
        model.assign(scratch);
    return result;
}

} // namespace lx62::server
