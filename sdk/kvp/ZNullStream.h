// ZStream that stores nothing and counts what is written: measures a chunk before it is written.
#pragma once

#include "sdk/kvp/ZStream.h"

namespace Korvat {

class ZNullStream : public ZStream
{
public:
    // The position advances (not beyond the size); nothing is read.
    int32 read(void* target, int32 length) override;
    int32 write(const void* source, int32 length) override;
    // As a memory stream: clamped to 0 .. size.
    int32 seek(int32 position, int32 mode) override;
    int32 tell() override { return position; }
    int32 getSize() override { return size; }

private:
    int32 size = 0;
    int32 position = 0;
};

} // namespace Korvat
