// The tagged chunk format that moves parameter sets in and out of the image ("CurrentScene",
// "MorphingTable", "All"): a format section naming every parameter with its width and array
// count, and a data section with the values.
#pragma once

#include "protocol/ChunkFormat.h"
#include "protocol/ParamDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lx62::server {

using namespace lx62::protocol;

class MemoryModel;

using protocol::ChunkResult;

// Stateless; the model is guarded by its owner.
class SceneChunk
{
public:
    static constexpr uint32_t kVersion = protocol::chunk::kVersion;
    static constexpr size_t kHeaderSize = protocol::chunk::kHeaderSize;

    // Bytes of the chunk for a list: two headers, the format entries and the values.
    static uint32_t size(ParamList list);
    // Writes the format and data sections of `list` from the model; `written` receives the length.
    static ChunkResult write(const MemoryModel& model, std::span<uint8_t> buffer, std::string_view name,
                             ParamList list, size_t* written = nullptr);
    // Whose chunk is read: one the device is to take (its values go through the rules, as the
    // device runs them on a bulk write), or one the device dumped: its memory as it is, where a
    // value its rules once derived may since have been changed on its own (a Ratio turned after
    // the Morph). The rules then only derive what the chunk does not carry, and every value it
    // carries ends as the device holds it.
    enum class Source
    {
        Host,
        Device,
    };
    // Loads the named chunk into the model (Clamp, notifying, rules run; no partner writes). The
    // buffer is outside input: it is walked by the protocol's ChunkReader, the reader the mixer's
    // scene check uses too, and a chunk that is rejected leaves the model as it was.
    static ChunkResult read(MemoryModel& model, std::span<const uint8_t> buffer, std::string_view name,
                            Source source = Source::Host);
};

} // namespace lx62::server
