// ZStream over a caller's buffer of fixed capacity.
#pragma once

#include "sdk/kvp/ZStream.h"

namespace Korvat {

// The buffer is not owned and never grows: writes beyond the capacity are cut short, and a seek
// never moves past the current end of the content.
class ZMemoryStream : public ZStream
{
public:
    // `size` bytes of content are already in the buffer; the position starts at 0.
    ZMemoryStream(void* buffer, int32 capacity, int32 size = 0);

    int32 read(void* target, int32 length) override;
    int32 write(const void* source, int32 length) override;
    int32 seek(int32 position, int32 mode) override;
    int32 tell() override { return position; }
    int32 getSize() override { return size; }

private:
    uint8* buffer;
    int32 capacity;
    int32 size;
    int32 position = 0;
};

} // namespace Korvat
