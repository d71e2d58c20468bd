// The inputs of a host mixer channel.
#pragma once

#include "sdk/base/FUnknown.h"

class HostPortList;

// Host main thread.
class HostChannelInputs : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual bool isInputChannel() = 0;
    // Slot 4. Adds the ports that feed the channel: kResultOk, else nothing added.
    virtual Korvat::tresult fillPorts(HostPortList* ports) = 0;

    static constexpr Korvat::FUID iid{0xB09737F0, 0xF7714233, 0x8FD4765B, 0xD3F2F35C};

protected:
    ~HostChannelInputs() = default;
};
