// Speaker names of the arrangements a processor names its buses after.
#pragma once

#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

// The speaker text of an arrangement ("L R" for stereo); an empty text for an arrangement
// without one. The text lives as long as the module.
const char8* getSpeakerArrangementString(SpeakerArrangement arrangement);

} // namespace Korvat::Vst
