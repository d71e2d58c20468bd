// Registry of the module's singletons, released when the module unloads.
#pragma once

#include "sdk/base/FObject.h"

namespace Korvat {

// Registers the address of a singleton pointer; ignored once the module is unloading.
// Called on the host's user-interface thread while objects are created.
void registerSingleton(FObject** address);

// True from the start of the module's exit phase.
bool isModuleUnloading();

// The module's exit phase: sets the unloading flag, then releases every registered singleton in
// registration order and nulls its pointer (null pointers are skipped), then drops the list.
// Runs when the module's static data goes (the module is unloaded); ModuleExit leaves it alone,
// since a host may enter the module again while it stays loaded.
void releaseModuleSingletons();

} // namespace Korvat
