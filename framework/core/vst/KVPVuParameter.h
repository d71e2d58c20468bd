// A meter of the generic controller as a read-only host parameter "VU".
#pragma once

#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "sdk/vst/Parameter.h"

namespace Korvat::Vst {

// Host user-interface thread only.
class KVPVuParameter : public Parameter
{
public:
    explicit KVPVuParameter(int32 meter)
        : Parameter(u"VU", kMeterParameterBase + static_cast<ParamID>(meter), nullptr, 0.0, 0,
                    ParameterInfo::kIsReadOnly, 0)
    {
    }
};

} // namespace Korvat::Vst
