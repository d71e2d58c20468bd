#include "mixer/scenes/SceneChunkCheck.h"

#include "protocol/ChunkFormat.h"

#include <cstdint>
#include <span>

namespace lx62::scenes {

bool isSceneChunk(const QByteArray& block)
{
    // The device memory's own reader, walked without taking a value: the two cannot disagree.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(block.constData()),
                                         static_cast<size_t>(block.size()));
    return protocol::checkChunk(bytes, "CurrentScene") == protocol::ChunkResult::Ok;
}

} // namespace lx62::scenes
