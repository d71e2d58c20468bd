#include "framework/core/vst/ZPJStateChunk.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/Truncate.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/StateChunkReader.h"
#include "framework/core/vst/StateChunkValue.h"
#include "framework/core/vst/ZVst3Stream.h"

namespace Korvat::Vst {

namespace {

// Fewer bytes than asked count as a failure.
tresult moveExactly(IBStream* stream, void* buffer, int32 length, bool reading)
{
    int32 moved = 0;
    const tresult result =
        reading ? stream->read(buffer, length, &moved) : stream->write(buffer, length, &moved);
    return result != kResultOk ? result : (moved == length ? kResultOk : kResultFalse);
}

bool linked(IBStream* stream, ZEffect* effect, ZK2XParameterStorage* storage)
{
    return stream != nullptr && effect != nullptr && storage != nullptr && storage->getProvider() != nullptr;
}

} // namespace

tresult ZPJStateChunk::write(IBStream* stream, ZEffect* effect, ZK2XParameterStorage* storage)
{
    if (!linked(stream, effect, storage)) {
        return kResultFalse;
    }
    char8 header[sizeof kHeader] = {kHeader[0], kHeader[1], kHeader[2], kHeader[3]};
    if (tresult result = moveExactly(stream, header, sizeof header, false); result != kResultOk) {
        return result;
    }
    const int32 count = storage->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        uint8 bytes[kStateChunkValueSize];
        encodeStateChunkValue(storage->getNormalized(i), bytes);
        if (tresult result = moveExactly(stream, bytes, kStateChunkValueSize, false); result != kResultOk) {
            return result;
        }
    }
    ZVst3Stream chunk(stream);
    effect->getState(&chunk);
    return kResultOk;
}

tresult ZPJStateChunk::read(IBStream* stream, ZEffect* effect, ZK2XParameterStorage* storage)
{
    if (!linked(stream, effect, storage)) {
        return kResultFalse;
    }
    // All of it is read and checked first: a chunk that is not good throughout changes nothing.
    ZStateChunkContent content;
    const int32 count = storage->getParameterCount();
    if (tresult result = StateChunkReader::read(stream, count, content); result != kResultOk) {
        return result;
    }
    if (!StateChunkReader::effectAccepts(*effect, content.effectChunk)) {
        return kResultFalse;
    }

    for (int32 i = 0; i < count; ++i) {
        const float value = content.values[static_cast<size_t>(i)];
        effect->setParameter(i, value);
        // Marked as the plug-in's own write: it does not come back to the host as an edit.
        const auto id = static_cast<uint16_t>(storage->indexToDeviceId(i));
        storage->writeDeviceValue(id, truncateToInt32(storage->fromNormalized(i, value) + 0.5));
    }
    return StateChunkReader::applyToEffect(*effect, content.effectChunk) ? kResultOk : kResultFalse;
}

} // namespace Korvat::Vst
