#include "sdk/kvp/ZMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Korvat {

ZMemoryStream::ZMemoryStream(void* buffer, int32 capacity, int32 size)
    : buffer(static_cast<uint8*>(buffer)), capacity(buffer && capacity > 0 ? capacity : 0),
      size(std::clamp(size, 0, this->capacity))
{
}

int32 ZMemoryStream::read(void* target, int32 length)
{
    length = std::min(length, size - position);
    if (length <= 0 || !target) {
        return 0;
    }
    std::memcpy(target, buffer + position, static_cast<size_t>(length));
    position += length;
    return length;
}

int32 ZMemoryStream::write(const void* source, int32 length)
{
    length = std::min(length, capacity - position);
    if (length <= 0 || !source) {
        return 0;
    }
    std::memcpy(buffer + position, source, static_cast<size_t>(length));
    position += length;
    size = std::max(size, position);
    return length;
}

int32 ZMemoryStream::seek(int32 offset, int32 mode)
{
    position = seekWithin(position, size, offset, mode);
    return position;
}

} // namespace Korvat
