// Ids and state layout of the host's test plug-in (a gain with bypass).
#pragma once

#include "sdk/base/FUID.h"
#include "sdk/vst/VstTypes.h"

namespace GainTest {

inline constexpr Korvat::FUID kProcessorClass{0x4C583632, 0x47414E50, 0x8A1C0001, 0x00000001};
inline constexpr Korvat::FUID kControllerClass{0x4C583632, 0x47414E43, 0x8A1C0001, 0x00000002};

enum ParameterIds : Korvat::Vst::ParamID
{
    kGainId = 0,    // normalized v: gain factor 2v (0.5 is unity)
    kBypassId = 1,  // switch
    kPeakId = 100,  // output: peak of the block's output
    kTempoId = 101, // output: the host's tempo / 300 when it gives one
    kLinkId = 200,  // controller only: 1 once the processor's greeting arrived
};

// State: "LXGN", then gain and bypass as big-endian 32-bit floats.
inline constexpr char kStateHeader[4] = {'L', 'X', 'G', 'N'};
inline constexpr int kStateSize = 12;
inline constexpr const char* kGreeting = "processor connected";

} // namespace GainTest
