// Opens the host's media items as streams.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"
#include "sdk/base/IBStream.h"

class HostMediaItem;

// Host main thread.
class HostMediaFileService : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4. mode 1 read, 2 write; one reference in *stream.
    virtual Korvat::tresult openStream(HostMediaItem* item, Korvat::int32 mode,
                                       Korvat::IBStream** stream) = 0;
    // Slot 5.
    virtual Korvat::tresult closeStream(Korvat::IBStream* stream) = 0;

    static constexpr Korvat::FUID iid{0xD42DB561, 0xB599449C, 0xB01C8D1C, 0x0BD679D8};

protected:
    ~HostMediaFileService() = default;
};
