// The tagged chunk format that moves parameter sets in and out of the image ("CurrentScene",
// "MorphingTable", "All"): a format section naming every parameter with its width and array
// count, and a data section with the values.
#pragma once

#include "protocol/ParamDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lx62::server {

using namespace lx62::protocol;

class MemoryModel;

enum class ChunkResult
{
    Ok,
    NotFound,       // a section missing, or an "END_CHUNK" section reached first
    BadId,          // an id above the last in a chunk that lists ids only
    BadFormat,      // bad marker or width, data or a section running past its end
    BufferTooSmall, // writing: the buffer cannot take the chunk
};

// Stateless; the model is guarded by its owner.
class SceneChunk
{
public:
    static constexpr uint32_t kVersion = 10100;
    static constexpr size_t kHeaderSize = 32;

    // Bytes of the chunk for a list: two headers, the format entries and the values.
    static uint32_t size(ParamList list);
    // Writes the format and data sections of `list` from the model; `written` receives the length.
    static ChunkResult write(const MemoryModel& model, std::span<uint8_t> buffer, std::string_view name,
                             ParamList list, size_t* written = nullptr);
    // Loads the named chunk into the model (Clamp, notifying, rules run; no partner writes). The
    // buffer is outside input: nothing outside it is read, and a chunk that is rejected leaves the
    // model as it was.
    static ChunkResult read(MemoryModel& model, std::span<const uint8_t> buffer, std::string_view name);
};

} // namespace lx62::server
