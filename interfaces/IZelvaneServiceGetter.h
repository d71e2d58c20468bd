// The host extension's service-getter class: what the plug-ins ask the host's class manager to
// create (class id as text under the attribute "UID"); its objects also answer IPluginBase.
#pragma once

#include "interfaces/IZelvaneService.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class IZelvaneServiceGetter : public Korvat::FUnknown
{
public:
    // The extension's service without an added reference; null while the extension has none.
    virtual IZelvaneService* getService() = 0;

    static constexpr Korvat::FUID iid{0xB50ABBC9, 0x7FDAADB0, 0xA123333F, 0xEDDDD3E7};

protected:
    ~IZelvaneServiceGetter() = default;
};

// Class id of the service getter; its 32-digit text form is the value of the attribute "UID".
inline constexpr Korvat::FUID kZelvaneServiceGetterClassId{0x52C8AB1A, 0xB6FD4D2B, 0xA589C63F, 0x10874538};
// The attribute name under which the class id is asked for.
inline constexpr const char* kZelvaneServiceGetterAttribute = "UID";
