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

// More than this after the values is no effect chunk, whatever the effect claims.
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
    // most `effectChunkLimit` bytes are taken. kResultFalse for a chunk cut short before its last
    // value, a value that is no number or a rest beyond the limit; another stream error is
    // answered as the stream gave it.
    static tresult read(IBStream* stream, int32 count, size_t effectChunkLimit, ZStateChunkContent& content);

    // What the effect's own chunk may hold: its getStateSize, within kMaxEffectChunkBytes.
    static size_t effectChunkLimit(ZEffect& effect);
    // The effect's checkState on the chunk; nothing is applied.
    static bool effectAccepts(ZEffect& effect, std::vector<uint8_t>& chunk);
    // The effect's setState on the chunk: true when it took it.
    static bool applyToEffect(ZEffect& effect, std::vector<uint8_t>& chunk);
};

} // namespace Korvat::Vst
