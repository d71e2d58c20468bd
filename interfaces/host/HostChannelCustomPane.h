// The custom pane of a host mixer channel.
#pragma once

#include "sdk/base/FUnknown.h"

class IPlugController;

// Host main thread.
class HostChannelCustomPane : public Korvat::FUnknown
{
public:
    // Slot 3. The channel shows a pane talking to `controller` (held).
    virtual Korvat::tresult setPane(IPlugController* controller) = 0;
    // Slot 4.
    virtual Korvat::tresult removePane() = 0;
    // Slot 5. The current pane's controller (no reference added), or null.
    virtual IPlugController* getPane() = 0;

    static constexpr Korvat::FUID iid{0xA6CBAB53, 0xD4C04CF0, 0xAC57A0BA, 0x249FFCB1};

protected:
    ~HostChannelCustomPane() = default;
};
