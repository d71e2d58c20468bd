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

    // The header is skipped unread. The chunk is read whole and checked first: one cut short,
    // holding a value that is no number, or whose effect chunk the effect refuses (or that is
    // longer than the effect writes) is refused with kResultFalse and changes nothing. Otherwise
    // every value (limited to 0 .. 1) is set and checked for bypass, the effect takes its chunk
    // and the state counts as loaded.
    tresult read(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) override;
    // A stream error ends the chunk at once with that error.
    tresult write(ZVst3EffectWrapperAccessor* accessor, IBStream* stream) override;
};

} // namespace Korvat::Vst
