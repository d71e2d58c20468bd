// The host's application interface, asked of the host context.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

class IHostApplication : public FUnknown
{
public:
    virtual tresult getName(String128 name) = 0;
    // Creates a host object of class `cid` (IMessage::iid for a message) answering `iid`.
    virtual tresult createInstance(const TUID cid, const TUID iid, void** obj) = 0;

    static constexpr FUID iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};

protected:
    ~IHostApplication() = default;
};

} // namespace Korvat::Vst
