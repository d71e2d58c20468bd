// The preset browser's client for new items (HostPresetBrowser).
#pragma once

#include "sdk/base/FUnknown.h"

class HostMediaAttributes;
class HostMediaItem;

namespace KvMedia {

// Host main thread.
class IMediaCreateClient : public Korvat::FUnknown
{
public:
    // Slot 3. Writes the new item.
    virtual Korvat::tresult createItem(HostMediaItem* item, HostMediaAttributes* attributes) = 0;

protected:
    ~IMediaCreateClient() = default;
};

} // namespace KvMedia
