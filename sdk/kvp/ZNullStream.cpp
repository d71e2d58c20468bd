#include "sdk/kvp/ZNullStream.h"

#include <algorithm>

namespace Korvat {

int32 ZNullStream::read(void*, int32 length)
{
    if (length > 0) {
        position = static_cast<int32>(std::min<int64>(int64(position) + length, size));
    }
    return 0;
}

int32 ZNullStream::write(const void*, int32 length)
{
    if (length <= 0) {
        return 0;
    }
    int64 end = int64(position) + length;
    if (end > INT32_MAX) {
        return 0;
    }
    position = static_cast<int32>(end);
    size = std::max(size, position);
    return length;
}

int32 ZNullStream::seek(int32 offset, int32 mode)
{
    position = seekWithin(position, size, offset, mode);
    return position;
}

} // namespace Korvat
