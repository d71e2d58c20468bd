#include "sdk/base/IBStreamer.h"

namespace Korvat {

// Each operation answers what the stream reports, whatever its result code.

int32 IBStreamer::readRaw(void* buffer, int32 size)
{
    int32 count = 0;
    if (stream) {
        stream->read(buffer, size, &count);
    }
    return count;
}

int32 IBStreamer::writeRaw(const void* buffer, int32 size)
{
    int32 count = 0;
    if (stream) {
        // The published write takes a non-const buffer; streams do not change it.
        stream->write(const_cast<void*>(buffer), size, &count);
    }
    return count;
}

int64 IBStreamer::seek(int64 position, int32 mode)
{
    int64 result = -1;
    if (stream) {
        stream->seek(position, mode, &result);
    }
    return result;
}

int64 IBStreamer::tell()
{
    int64 position = 0;
    if (stream) {
        stream->tell(&position);
    }
    return position;
}

} // namespace Korvat
