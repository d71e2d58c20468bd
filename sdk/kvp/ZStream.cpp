#include "sdk/kvp/ZStream.h"

#include <algorithm>
#include <cstring>

namespace Korvat {

int32 ZStream::readLine(char8* buffer, int32 maximum, const char8* delimiters)
{
    return readLineHook ? readLineHook(this, buffer, maximum, delimiters) : 0;
}

int32 ZStream::writeLine(const char8* text, int32 length)
{
    if (!text) {
        return 0;
    }
    if (length == 0) {
        length = static_cast<int32>(std::strlen(text));
    }
    return writeLineHook ? writeLineHook(this, text, length) : 0;
}

int32 ZStream::standardReadLine(ZStream* stream, char8* buffer, int32 maximum, const char8* delimiters)
{
    if (!stream || !buffer) {
        return 0;
    }
    int32 start = stream->tell();
    int32 got = maximum > 0 ? stream->read(buffer, maximum) : 0;
    buffer[got > 0 ? got : 0] = 0;
    int32 lineLength = got > 0 ? got : 0;
    int32 consumed = lineLength;

    // Each search runs on the text cut so far, so the earliest terminator wins.
    auto cutAt = [&](const char8* found, int32 terminatorLength) {
        lineLength = static_cast<int32>(found - buffer);
        consumed = lineLength + terminatorLength;
        buffer[lineLength] = 0;
    };
    for (const char8* terminator : {"\r\n", "\r", "\n"}) {
        if (const char8* found = std::strstr(buffer, terminator)) {
            cutAt(found, static_cast<int32>(std::strlen(terminator)));
        }
    }
    for (const char8* d = delimiters; d && *d; ++d) {
        if (const char8* found = std::strchr(buffer, *d)) {
            cutAt(found, 1);
        }
    }
    stream->seek(start + consumed, kFromStart);
    return lineLength;
}

int32 ZStream::standardWriteLine(ZStream* stream, const char8* text, int32 length)
{
    if (!stream) {
        return 0;
    }
    int32 result = stream->write(text, length);
    stream->write("\r", 1);
    stream->write("\n", 1);
    return result;
}

int32 ZStream::seekWithin(int32 position, int32 size, int32 offset, int32 mode)
{
    int64 target = position;
    if (mode == kFromStart) {
        target = offset;
    } else if (mode == kFromCurrent) {
        target = int64(position) + offset;
    } else if (mode == kFromEnd) {
        target = int64(size) + offset;
    }
    return static_cast<int32>(std::clamp<int64>(target, 0, size));
}

} // namespace Korvat
