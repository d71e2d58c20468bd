#include "sdk/base/FStreamer.h"

#include <cstring>

namespace Korvat {

bool FStreamer::writeString8(const char8* text, bool withTerminator)
{
    if (!text) {
        return false;
    }
    auto size = static_cast<int32>(std::strlen(text) + (withTerminator ? 1 : 0));
    return writeRaw(text, size) == size;
}

} // namespace Korvat
