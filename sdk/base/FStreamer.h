// Raw byte streamer with text output.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// Moves raw bytes; the byte order is kept for derived streamers that convert values, the text
// operations do not use it.
class FStreamer
{
public:
    explicit FStreamer(int32 byteOrder = 0) : byteOrder(byteOrder) {}

    virtual int32 readRaw(void* buffer, int32 size) = 0;
    virtual int32 writeRaw(const void* buffer, int32 size) = 0;
    virtual int64 seek(int64 position, int32 mode) = 0;
    virtual int64 tell() = 0;

    // The text's bytes, plus its terminating zero when asked; true when all were written.
    bool writeString8(const char8* text, bool withTerminator = false);

    int32 getByteOrder() const { return byteOrder; }

protected:
    ~FStreamer() = default;

private:
    int32 byteOrder;
};

} // namespace Korvat
