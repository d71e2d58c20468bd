// A growable in-memory byte stream: plug-in states, preset files read whole.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IBStream.h"

#include <cstdint>
#include <vector>

namespace Korvat {

// Writes grow the buffer (a write past the end fills the gap with zeros); reads stop at the end
// and report the bytes moved. One thread at a time.
class MemoryStream : public FObject, public IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> content) : data(std::move(content)) {}

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(FObject)

    // A read that finds fewer bytes than asked moves what there is; one that finds none (at or
    // past the end) answers kResultFalse. A negative count is an invalid argument.
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    // kInvalidArgument for a position before the start or an unknown mode; a position past the
    // end is allowed.
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

    KORVAT_CLASS_NAME("MemoryStream", FObject)

    const std::vector<uint8_t>& content() const { return data; }
    void rewind() { position = 0; }

private:
    std::vector<uint8_t> data;
    int64 position = 0;
};

} // namespace Korvat
