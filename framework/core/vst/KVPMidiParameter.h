// A MIDI controller of a plug-in with MIDI input as a read-only host parameter "MIDI".
#pragma once

#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "sdk/vst/Parameter.h"

namespace Korvat::Vst {

// Host user-interface thread only.
class KVPMidiParameter : public Parameter
{
public:
    // Controllers 0 to 127, 128 aftertouch, 129 pitch bend.
    static constexpr int32 kCount = 130;

    explicit KVPMidiParameter(int32 number)
        : Parameter(u"MIDI", kMidiControllerBase + static_cast<ParamID>(number), nullptr, 0.0, 0,
                    ParameterInfo::kIsReadOnly, 0)
    {
    }
};

} // namespace Korvat::Vst
