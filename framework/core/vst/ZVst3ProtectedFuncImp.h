// Exchangeable strategy that writes and reads the generic processor's state chunk.
#pragma once

#include "framework/core/vst/ZVst3EffectWrapperAccessor.h"

namespace Korvat::Vst {

// Host control thread, within getState and setState.
class ZVst3ProtectedFuncImp
{
public:
    virtual ~ZVst3ProtectedFuncImp() = default;
    virtual tresult read(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) = 0;
    virtual tresult write(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) = 0;
};

} // namespace Korvat::Vst
