// ZStream over a host's IBStream, for the effect's own state chunk.
#pragma once

#include "sdk/base/IBStream.h"
#include "sdk/base/IPtr.h"
#include "sdk/kvp/ZStream.h"

namespace Korvat::Vst {

// Used on the host's control thread, within one getState or setState call.
class ZVst3Stream : public ZStream
{
public:
    // Holds one reference on the stream while it lives.
    explicit ZVst3Stream(IBStream* stream);

    // Both answer the number of bytes the host stream moved (0 when the host call fails).
    int32 read(void* buffer, int32 length) override;
    int32 write(const void* buffer, int32 length) override;
    // Mode 1 from the current position, 2 from the end, anything else from the start; answers
    // the resulting position.
    int32 seek(int32 position, int32 mode) override;
    int32 tell() override;
    int32 getSize() override;

private:
    IPtr<IBStream> stream;
};

} // namespace Korvat::Vst
