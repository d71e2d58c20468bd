// The "2620" state chunk of the generic processor: header, one big-endian normalized float per
// parameter, then the effect's own chunk.
#pragma once

#include "framework/core/vst/ZVst3ProtectedFuncImp.h"

namespace Korvat::Vst {

// Host control thread, within getState and setState.
class ZVst3MCFACTProtectedFuncImp : public ZVst3ProtectedFuncImp
{
public:
    static constexpr char8 kHeader[4] = {'2', '6', '2', '0'};

    // The header is skipped unread. Values stop at the first one that cannot be read whole
    // (the rest keep their values); each value read is made a normalized number, set, and
    // checked for bypass. The effect's chunk follows and the state counts as loaded.
    tresult read(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) override;
    // A stream error ends the chunk at once with that error.
    tresult write(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) override;
};

} // namespace Korvat::Vst
