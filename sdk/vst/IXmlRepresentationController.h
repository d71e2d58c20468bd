// The controller's parameter representation (vstXML) for hosts.
#pragma once

#include "sdk/base/IBStream.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

struct RepresentationInfo
{
    char8 vendor[64];
    char8 name[64]; // "Generic"
    char8 version[64];
    char8 host[64]; // may be empty
};

class IXmlRepresentationController : public FUnknown
{
public:
    virtual tresult getXmlRepresentationStream(RepresentationInfo& info, IBStream* stream) = 0;

    static constexpr FUID iid{0xA81A0471, 0x48C34DC4, 0xAC30C9E1, 0x3C8393D5};

protected:
    ~IXmlRepresentationController() = default;
};

} // namespace Korvat::Vst
