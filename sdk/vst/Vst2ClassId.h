// Class ids derived from a plug-in's 4-character unique id, as VST 2 hosts knew the plug-in.
#pragma once

#include "sdk/base/FUID.h"

namespace Korvat::Vst {

// "VST" (processor) or "VSE" (controller), the unique id (characters in big-endian order) and
// the first nine characters of the short name (or of `name` when there is no short name),
// lower-cased, padded with zero bytes. Null names count as empty.
FUID makeVst2CompatibleClassId(uint32 uniqueId, const char8* name, const char8* shortName,
                               bool forController);

} // namespace Korvat::Vst
