#include "protocol/ChunkFormat.h"

#include "protocol/ParamTable.h"

#include <cstring>

namespace lx62::protocol {

namespace {

constexpr std::string_view kEndChunk = "END_CHUNK";

uint16_t loadBig16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t loadWord(const uint8_t* p, bool swapped)
{
    return swapped ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

const ParamDescriptor* readerDescriptor(uint16_t id)
{
    const ParamDescriptor* descriptor = paramDescriptor(id);
    if (descriptor && descriptor->linkedId != -1)
        descriptor = paramDescriptor(static_cast<uint16_t>(descriptor->linkedId));
    return descriptor;
}

} // namespace

std::string chunk::sectionName(char prefix, std::string_view chunkName)
{
    std::string name{prefix, '_'};
    name += chunkName.substr(0, kNameSize - 2);
    return name;
}

int32_t ChunkEntry::value(uint32_t element, uint32_t index) const
{
    const uint8_t* p = values.data() + (size_t{element} * arrayCount + index) * width;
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

ChunkReader::ChunkReader(std::span<const uint8_t> buffer, std::string_view name)
{
    m_result = findSection(buffer, chunk::sectionName('F', name), m_format);
    if (m_result == ChunkResult::Ok)
        m_result = findSection(buffer, chunk::sectionName('D', name), m_data);
}

// Searched from the start of the buffer. A wanted section whose size runs past the buffer is
// refused; a section of another name that does ends the search.
ChunkResult ChunkReader::findSection(std::span<const uint8_t> buffer, std::string_view wanted,
                                     Section& section)
{
    uint64_t offset = 0;
    while (offset + chunk::kHeaderSize <= buffer.size()) {
        const uint8_t* header = buffer.data() + offset;
        const auto* nameBytes = reinterpret_cast<const char*>(header);
        const std::string_view name(nameBytes, strnlen(nameBytes, chunk::kNameSize));
        const bool swapped = header[chunk::kSwapFlagOffset] != 0;
        const uint64_t size = loadWord(header + chunk::kSizeOffset, swapped);
        if (size == 0 && name == kEndChunk)
            return ChunkResult::NotFound;
        const uint64_t payloadStart = offset + chunk::kHeaderSize;
        if (name == wanted) {
            if (size > buffer.size() - payloadStart)
                return ChunkResult::BadFormat;
            section.version = loadWord(header + chunk::kVersionOffset, swapped);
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

bool ChunkReader::nextWord(uint16_t& word)
{
    if (m_format.payload.size() - m_at < 2)
        return false;
    word = loadBig16(m_format.payload.data() + m_at);
    m_at += 2;
    return true;
}

bool ChunkReader::fail(ChunkResult result)
{
    m_result = result;
    return false;
}

bool ChunkReader::next(ChunkEntry& entry)
{
    if (m_result != ChunkResult::Ok)
        return false;
    const std::span<const uint8_t> list = m_format.payload;
    uint16_t word = 0;
    for (;;) {
        if (m_at == list.size())
            return false; // read to its end
        // The list is made of 16-bit words: a byte left over means it was cut.
        if (!nextWord(word))
            return fail(ChunkResult::BadFormat);
        if (!(word & 0x8000))
            break;
        uint16_t count = 0;
        if (word != chunk::kMarkerWord || !nextWord(count))
            return fail(ChunkResult::BadFormat);
        m_elements = count;
    }

    entry = ChunkEntry{};
    entry.elements = m_elements;
    entry.swapped = m_data.swapped;
    if (m_format.version < chunk::kVersion) {
        entry.target = readerDescriptor(word);
        if (!entry.target)
            return fail(ChunkResult::BadId);
        entry.width = entry.target->width;
        entry.isSigned = entry.target->paramKind() == ParamKind::Signed;
        entry.arrayCount = entry.target->arrayCount();
    } else {
        uint16_t formatWord = 0;
        if (!nextWord(formatWord))
            return fail(ChunkResult::BadFormat);
        entry.width = formatWord & 0xFF;
        const uint8_t kind = (formatWord >> 8) & 0x3F;
        if (formatWord & chunk::kArrayFlag) {
            uint16_t count = 0;
            if (!nextWord(count))
                return fail(ChunkResult::BadFormat);
            entry.arrayCount = count & 0x7FFF;
            if (entry.arrayCount == 0)
                entry.arrayCount = 1;
        }
        entry.target = readerDescriptor(word);
        if (entry.target && entry.target->kind != kind)
            entry.target = nullptr; // another layout's meaning: consumed, not taken
        entry.isSigned = kind == static_cast<uint8_t>(ParamKind::Signed);
    }
    if (entry.width != 1 && entry.width != 2 && entry.width != 4)
        return fail(ChunkResult::BadFormat);

    const uint64_t bytes = uint64_t{entry.width} * entry.elements * entry.arrayCount;
    if (bytes > m_data.payload.size() - m_valueAt)
        return fail(ChunkResult::BadFormat);
    entry.values = m_data.payload.subspan(m_valueAt, static_cast<size_t>(bytes));
    m_valueAt += static_cast<size_t>(bytes);
    return true;
}

ChunkResult checkChunk(std::span<const uint8_t> buffer, std::string_view name)
{
    ChunkReader reader(buffer, name);
    ChunkEntry entry;
    while (reader.next(entry)) {
    }
    return reader.result();
}

} // namespace lx62::protocol
