// Reading a plug-in state chunk whole before any of it is applied: the values and the effect's
// own chunk go into scratch, are checked, and only a chunk that is good throughout changes the
// plug-in. Shared by the device-linked reader ("0000") and the generic one ("2620").
#pragma once

#include "sdk/base/IBStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZEffect;

namespace Korvat::Vst {

// More than this after the values is no plug-in state: an effect's own chunk is read whole into
// memory before it is checked. Far above what any effect writes, so that every form an effect reads
// (other header widths, chunks it does not know, longer chunks of a later build) comes through.
inline constexpr size_t kMaxEffectChunkBytes = 1u << 20;

struct ZStateChunkContent
{
    std::vector<float> values;        // normalized: finite and limited to 0 .. 1
    std::vector<uint8_t> effectChunk; // everything after the values
};

// Host control thread, within one getState or setState call.
class StateChunkReader
{
public:
    // The 4-byte header (not examined), `count` values and the rest of the stream, of which at
    // most kMaxEffectChunkBytes are taken. kResultFalse for a chunk cut short before its last
    // value, a value that is no number or a rest beyond the limit (read no further than one byte
    // past it); another stream error is answered as the stream gave it.
    static tresult read(IBStream* stream, int32 count, ZStateChunkContent& content);

    // The effect's checkState on the chunk; nothing is applied.
    static bool effectAccepts(ZEffect& effect, std::vector<uint8_t>& chunk);
    // The effect's setState on the chunk: true when it took it.
    static bool applyToEffect(ZEffect& effect, std::vector<uint8_t>& chunk);
};

} // namespace Korvat::Vst
