#include "sdk/base/MemoryStream.h"

#include <cstring>
#include <limits>
#include <new>

namespace Korvat {

namespace {

// States stay far below this; a larger write is refused instead of exhausting memory.
constexpr int64 kMaxSize = int64(1) << 31;

} // namespace

tresult MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IBStream>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead) {
        *numBytesRead = 0;
    }
    if (numBytes < 0 || (!buffer && numBytes > 0)) {
        return kInvalidArgument;
    }
    int64 available = static_cast<int64>(data.size()) - position;
    int32 count = available <= 0 ? 0 : static_cast<int32>(std::min<int64>(available, numBytes));
    if (count > 0) {
        std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
        position += count;
    }
    if (numBytesRead) {
        *numBytesRead = count;
    }
    return count == 0 && numBytes > 0 ? kResultFalse : kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten) {
        *numBytesWritten = 0;
    }
    if (numBytes < 0 || (!buffer && numBytes > 0)) {
        return kInvalidArgument;
    }
    int64 end = position + numBytes;
    if (end > kMaxSize) {
        return kOutOfMemory;
    }
    try {
        if (end > static_cast<int64>(data.size())) {
            data.resize(static_cast<size_t>(end), 0);
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (numBytes > 0) {
        std::memcpy(data.data() + position, buffer, static_cast<size_t>(numBytes));
    }
    position = end;
    if (numBytesWritten) {
        *numBytesWritten = numBytes;
    }
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    switch (mode) {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = position;
        break;
    case kIBSeekEnd:
        base = static_cast<int64>(data.size());
        break;
    default:
        return kInvalidArgument;
    }
    if ((pos < 0 && base + pos < 0) || (pos > 0 && base > kMaxSize - pos)) {
        return kInvalidArgument;
    }
    position = base + pos;
    if (result) {
        *result = position;
    }
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos)
{
    if (!pos) {
        return kInvalidArgument;
    }
    *pos = position;
    return kResultOk;
}

} // namespace Korvat
