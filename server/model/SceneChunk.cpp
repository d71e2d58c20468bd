#include "server/model/SceneChunk.h"

#include "server/model/EffectResources.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <array>
#include <cstring>
#include <string>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

namespace format = protocol::chunk;

void storeBig16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

void storeLittle(uint8_t* p, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void writeHeader(uint8_t* header, std::string_view name, uint32_t payloadSize)
{
    std::memset(header, 0, SceneChunk::kHeaderSize);
    std::memcpy(header, name.data(), std::min(name.size(), format::kNameSize));
    storeLittle(header + format::kVersionOffset, SceneChunk::kVersion, 4);
    storeLittle(header + format::kSizeOffset, payloadSize, 4);
}

// Writes the values the reader hands out into the model.
ChunkResult loadValues(MemoryModel& model, ChunkReader& reader, uint32_t options)
{
    ChunkEntry entry;
    while (reader.next(entry)) {
        if (!entry.target)
            continue;
        for (uint32_t element = 0; element < entry.elements; ++element) {
            for (uint32_t index = 0; index < entry.arrayCount; ++index) {
                // A value the model refuses (element or index beyond the parameter) is dropped.
                model.write(*entry.target, static_cast<uint16_t>(element), static_cast<uint16_t>(index),
                            entry.value(element, index), writeflag::Clamp, options);
            }
        }
    }
    return reader.result();
}

ChunkResult loadValues(MemoryModel& model, std::span<const uint8_t> buffer, std::string_view name,
                       SceneChunk::Source source)
{
    ChunkReader reader(buffer, name);
    if (const ChunkResult read = loadValues(model, reader, writeoption::All); read != ChunkResult::Ok)
        return read;
    if (source == SceneChunk::Source::Device) {
        // The device's own values over what the rules derived from those before them.
        ChunkReader again(buffer, name);
        loadValues(model, again, writeoption::All | writeoption::NoRules);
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
            storeBig16(out, format::kMarkerWord);
            storeBig16(out + 2, entry.markerCount());
            out += 4;
            continue;
        }
        if (!entry.descriptor)
            break;
        const ParamDescriptor& d = *entry.descriptor;
        storeBig16(out, d.id);
        storeBig16(out + 2,
                   static_cast<uint16_t>(d.widthKindWord() | (d.isArray() ? format::kArrayFlag : 0)));
        out += 4;
        if (d.isArray()) {
            storeBig16(out, d.arrayCount());
            out += 2;
        }
    }
    const auto formatSize = static_cast<uint32_t>(out - (buffer.data() + kHeaderSize));
    writeHeader(buffer.data(), format::sectionName('F', name), formatSize);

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
    writeHeader(dataHeader, format::sectionName('D', name),
                static_cast<uint32_t>(out - dataHeader - kHeaderSize));
    if (written)
        *written = static_cast<size_t>(out - buffer.data());
    return ChunkResult::Ok;
}

ChunkResult SceneChunk::read(MemoryModel& model, std::span<const uint8_t> buffer, std::string_view name,
                             Source source)
{
    if (const ChunkReader reader(buffer, name); reader.result() != ChunkResult::Ok)
        return reader.result();

    // Load into a scratch copy and commit only a chunk that reads to its end.
    std::array<uint8_t, kImageSize> scratchImage;
    MemoryModel scratch(scratchImage.data());
    scratch.assign(model);
    const ChunkResult result = loadValues(scratch, buffer, name, source);
    if (result == ChunkResult::Ok)
        model.assign(scratch);
    return result;
}

} // namespace lx62::server
