// The editor view tells the host which parameter lies under a point.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

class IParameterFinder : public FUnknown
{
public:
    virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;

    static constexpr FUID iid{0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383};

protected:
    ~IParameterFinder() = default;
};

} // namespace Korvat::Vst
