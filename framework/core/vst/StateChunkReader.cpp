#include "framework/core/vst/StateChunkReader.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/vst/StateChunkValue.h"
#include "sdk/kvp/ZMemoryStream.h"

#include <cmath>

namespace Korvat::Vst {

namespace {

constexpr int32 kHeaderSize = 4;
constexpr int32 kPieceSize = 4096;

// Reads until `length` bytes are in or the stream has no more: the count read. `result` keeps a
// stream error other than the end.
int32 readUpTo(IBStream* stream, uint8_t* buffer, int32 length, tresult& result)
{
    int32 total = 0;
    while (total < length) {
        int32 moved = 0;
        const tresult answer = stream->read(buffer + total, length - total, &moved);
        if (answer != kResultOk && answer != kResultFalse) {
            result = answer;
        }
        if (answer != kResultOk || moved <= 0) {
            break;
        }
        total += moved > length - total ? length - total : moved;
    }
    return total;
}

} // namespace

tresult StateChunkReader::read(IBStream* stream, int32 count, ZStateChunkContent& content)
{
    content = ZStateChunkContent{};
    if (stream == nullptr || count < 0) {
        return kResultFalse;
    }
    tresult error = kResultOk;
    uint8_t header[kHeaderSize];
    if (readUpTo(stream, header, kHeaderSize, error) != kHeaderSize) {
        return error != kResultOk ? error : kResultFalse;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kStateChunkValueSize);
    const auto wanted = static_cast<int32>(bytes.size());
    if (readUpTo(stream, bytes.data(), wanted, error) != wanted) {
        return error != kResultOk ? error : kResultFalse;
    }
    content.values.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        const float value =
            decodeStateChunkValue(bytes.data() + static_cast<size_t>(i) * kStateChunkValueSize);
        if (!std::isfinite(value)) {
            return kResultFalse;
        }
        content.values.push_back(sanitizeStateChunkValue(value));
    }
    // The rest, one byte beyond the limit at most, so that too much is seen without reading it all.
    constexpr size_t limit = kMaxEffectChunkBytes;
    for (;;) {
        const size_t room = limit + 1 - content.effectChunk.size();
        const auto piece = static_cast<int32>(room < static_cast<size_t>(kPieceSize) ? room : kPieceSize);
        const size_t at = content.effectChunk.size();
        content.effectChunk.resize(at + static_cast<size_t>(piece));
        const int32 got = readUpTo(stream, content.effectChunk.data() + at, piece, error);
        content.effectChunk.resize(at + static_cast<size_t>(got));
        if (content.effectChunk.size() > limit) {
            return kResultFalse;
        }
        if (got < piece) {
            break;
        }
    }
    return error != kResultOk ? error : kResultOk;
}

bool StateChunkReader::effectAccepts(ZEffect& effect, std::vector<uint8_t>& chunk)
{
    const auto size = static_cast<int32>(chunk.size());
    ZMemoryStream stream(chunk.data(), size, size);
    return effect.checkState(&stream) == ZEffect::kOk;
}

bool StateChunkReader::applyToEffect(ZEffect& effect, std::vector<uint8_t>& chunk)
{
    const auto size = static_cast<int32>(chunk.size());
    ZMemoryStream stream(chunk.data(), size, size);
    return effect.setState(&stream) == ZEffect::kOk;
}

} // namespace Korvat::Vst
