// FStreamer over a host stream.
#pragma once

#include "sdk/base/FStreamer.h"
#include "sdk/base/IBStream.h"

namespace Korvat {

// The stream is neither owned nor counted: it must outlive the streamer.
class IBStreamer final : public FStreamer
{
public:
    explicit IBStreamer(IBStream* stream, int32 byteOrder = 0) : FStreamer(byteOrder), stream(stream) {}

    // Bytes moved; 0 when the stream reports none.
    int32 readRaw(void* buffer, int32 size) override;
    int32 writeRaw(const void* buffer, int32 size) override;
    // The position the stream reports; -1 when it reports none.
    int64 seek(int64 position, int32 mode) override;
    // 0 when the stream reports none.
    int64 tell() override;

    IBStream* getStream() const { return stream; }

private:
    IBStream* stream;
};

} // namespace Korvat
