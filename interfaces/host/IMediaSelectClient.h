// The preset browser's client for choosing items (HostPresetBrowser).
#pragma once

#include "sdk/base/FUnknown.h"

class HostMediaItem;

namespace KvMedia {

// Host main thread.
class IMediaSelectClient : public Korvat::FUnknown
{
public:
    // Slot 3. One reference for the caller; null when there is none.
    virtual HostMediaItem* getCurrentItem() = 0;
    // Slot 4.
    virtual Korvat::tresult takeSnapshot() = 0;
    // Slot 5.
    virtual Korvat::tresult selectItem(HostMediaItem* item) = 0;
    // Slot 6.
    virtual Korvat::tresult restoreSnapshot() = 0;

protected:
    ~IMediaSelectClient() = default;
};

} // namespace KvMedia
