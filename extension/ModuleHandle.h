// The extension module's own handle, as the host's registries take it.
#pragma once

#include "platform/com/InprocServer.h"

namespace lx62::extension {

// The module that holds the extension's code, set when the module is loaded into the process.
HMODULE moduleHandle();

} // namespace lx62::extension
