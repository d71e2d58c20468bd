#include "framework/core/vst/ZVst3Stream.h"

#include <limits>

namespace Korvat::Vst {

namespace {

int32 toInt32(int64 value)
{
    if (value > std::numeric_limits<int32>::max()) {
        return std::numeric_limits<int32>::max();
    }
    return value < 0 ? 0 : static_cast<int32>(value);
}

} // namespace

ZVst3Stream::ZVst3Stream(IBStream* stream) : stream(stream) {}

int32 ZVst3Stream::read(void* buffer, int32 length)
{
    int32 moved = 0;
    if (!stream || buffer == nullptr || length <= 0 || stream->read(buffer, length, &moved) != kResultOk) {
        return 0;
    }
    return moved;
}

int32 ZVst3Stream::write(const void* buffer, int32 length)
{
    int32 moved = 0;
    // The host interface takes a non-const buffer but only reads it.
    if (!stream || buffer == nullptr || length <= 0 ||
        stream->write(const_cast<void*>(buffer), length, &moved) != kResultOk) {
        return 0;
    }
    return moved;
}

int32 ZVst3Stream::seek(int32 position, int32 mode)
{
    if (!stream) {
        return 0;
    }
    const int32 hostMode = mode == kFromCurrent
                               ? IBStream::kIBSeekCur
                               : (mode == kFromEnd ? IBStream::kIBSeekEnd : IBStream::kIBSeekSet);
    int64 result = 0;
    if (stream->seek(position, hostMode, &result) != kResultOk) {
        return tell();
    }
    return toInt32(result);
}

int32 ZVst3Stream::tell()
{
    int64 position = 0;
    if (!stream || stream->tell(&position) != kResultOk) {
        return 0;
    }
    return toInt32(position);
}

int32 ZVst3Stream::getSize()
{
    if (!stream) {
        return 0;
    }
    int64 position = 0;
    int64 end = 0;
    if (stream->tell(&position) != kResultOk || stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk) {
        return 0;
    }
    stream->seek(position, IBStream::kIBSeekSet, nullptr);
    return toInt32(end);
}

} // namespace Korvat::Vst
