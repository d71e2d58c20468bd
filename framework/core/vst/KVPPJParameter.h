// A storage parameter of the device-linked controller (one per mapped storage index).
#pragma once

#include "framework/core/vst/KVPParameter.h"

namespace Korvat::Vst {

// Host user-interface thread only.
class KVPPJParameter : public KVPParameter
{
public:
    using KVPParameter::KVPParameter;
};

} // namespace Korvat::Vst
