// The tagged chunk that carries parameter sets ("CurrentScene", "MorphingTable", "All"): 32-byte
// section headers, a format section listing every parameter with its width and array count, and a
// data section with the values. `ChunkReader` is the one reader of it: the device memory writes
// the values it hands out, and the mixer walks a stored scene with it to know, before anything is
// released or sent, whether the device memory would read that scene as a whole.
#pragma once

#include "protocol/ParamDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lx62::protocol {

enum class ChunkResult
{
    Ok,
    NotFound,       // a section missing, or an "END_CHUNK" section reached first
    BadId,          // an id above the last in a chunk that lists ids only
    BadFormat,      // bad marker or width, a list that ends inside a word or an entry, data or a
                    // section running past its end
    BufferTooSmall, // writing: the buffer cannot take the chunk
};

namespace chunk {
inline constexpr uint32_t kVersion = 10100; // older chunks list ids only
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kNameSize = 16;
inline constexpr size_t kSwapFlagOffset = 16;
inline constexpr size_t kVersionOffset = 24;
inline constexpr size_t kSizeOffset = 28;
inline constexpr uint16_t kMarkerWord = 0x8001;
inline constexpr uint16_t kArrayFlag = 0x4000;

// A section's name: the prefix ('F' format, 'D' data), '_' and the chunk name's first 14 characters.
std::string sectionName(char prefix, std::string_view chunkName);
} // namespace chunk

// One parameter of a format list with its values: elements x array entries of `width` bytes.
struct ChunkEntry
{
    const ParamDescriptor* target = nullptr; // null: not this table's parameter, consumed, not taken
    uint32_t elements = 1;
    uint32_t arrayCount = 1;
    size_t width = 0;
    bool isSigned = false;
    bool swapped = false;
    std::span<const uint8_t> values;

    // Sign- or zero-extended by the format's kind.
    int32_t value(uint32_t element, uint32_t index) const;
};

// Walks the named chunk of a buffer: finds its format and data sections, then hands out the
// format list's parameters in order. Nothing outside the buffer is read, and an entry is handed
// out only when all its values lie inside the data section. Pure; any thread.
class ChunkReader
{
public:
    ChunkReader(std::span<const uint8_t> buffer, std::string_view name);

    // The next parameter; false at the end of the list or at the first fault.
    bool next(ChunkEntry& entry);
    // Ok until a fault; after next() answered false, whether the chunk was read to its end.
    ChunkResult result() const { return m_result; }

private:
    struct Section
    {
        uint32_t version = 0;
        bool swapped = false;
        std::span<const uint8_t> payload;
    };
    static ChunkResult findSection(std::span<const uint8_t> buffer, std::string_view wanted,
                                   Section& section);
    bool nextWord(uint16_t& word);
    bool fail(ChunkResult result);

    Section m_format;
    Section m_data;
    ChunkResult m_result = ChunkResult::Ok;
    size_t m_at = 0;      // in the format list
    size_t m_valueAt = 0; // in the data
    uint32_t m_elements = 1;
};

// What reading the named chunk of the buffer would give, without taking any value.
ChunkResult checkChunk(std::span<const uint8_t> buffer, std::string_view name);

} // namespace lx62::protocol
