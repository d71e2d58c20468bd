// A growable in-memory byte stream for plug-in states.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IBStream.h"

#include <cstdint>
#include <vector>

namespace lx62::vst3host {

// Writes grow the buffer (a write past the end fills the gap with zeros); reads stop at the end
// and report the bytes moved. Host control thread only.
class MemoryStream : public Korvat::FObject, public Korvat::IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> content) : data(std::move(content)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    // A read that finds fewer bytes than asked moves what there is; one that finds none (at or
    // past the end) answers kResultFalse. A negative count is an invalid argument.
    Korvat::tresult read(void* buffer, Korvat::int32 numBytes, Korvat::int32* numBytesRead) override;
    Korvat::tresult write(void* buffer, Korvat::int32 numBytes, Korvat::int32* numBytesWritten) override;
    // kInvalidArgument for a position before the start or an unknown mode; a position past the
    // end is allowed.
    Korvat::tresult seek(Korvat::int64 pos, Korvat::int32 mode, Korvat::int64* result) override;
    Korvat::tresult tell(Korvat::int64* pos) override;

    KORVAT_CLASS_NAME("MemoryStream", Korvat::FObject)

    const std::vector<uint8_t>& content() const { return data; }
    void rewind() { position = 0; }

private:
    std::vector<uint8_t> data;
    Korvat::int64 position = 0;
};

} // namespace lx62::vst3host
