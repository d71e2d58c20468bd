// The plug-in module's own handle, kept by its entry point.
#pragma once

namespace Korvat::Vst {

// The handle the host passed to ModuleEntry (the module's dlopen handle); null before that.
// Editors use it to reach the module's own resources. Set and read on the host's main thread.
void setModuleHandle(void* handle);
void* getModuleHandle();

} // namespace Korvat::Vst
