// The extension's device-memory components (Parmlink_LX62, through COM).
#pragma once

#include "interfaces/ILXParmlink.h"

namespace lx62::extension {

// A new, initialised device memory in *out with one reference for the caller: true. False (out
// untouched) when the component is not registered, cannot be loaded or does not answer
// ILXParmlink. The memory is not connected to the device. Any thread.
bool createParmlink(ILXParmlink** out);

} // namespace lx62::extension
