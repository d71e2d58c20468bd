// Byte stream interface a host hands to plug-ins (states, presets, representations).
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat {

class IBStream : public FUnknown
{
public:
    enum SeekMode : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2,
    };

    // Each out pointer may be null.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
    virtual tresult tell(int64* pos) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0xC4D06398, 0xB73F4BB1, 0xB69BA6DB, 0xC533915B};

protected:
    ~IBStream() = default;
};

} // namespace Korvat
