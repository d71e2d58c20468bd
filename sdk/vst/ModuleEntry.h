// The three exports of a plug-in module and the hook through which a module describes itself.
//
// Every plug-in module is laid out as <Name>.vst3/Contents/x86_64-linux/<Name>.so and exports
// exactly GetPluginFactory, ModuleEntry and ModuleExit (the Linux names of the entry points).
// The definitions live in sdk/vst/ModuleMain.cpp, which lx62_add_vst3_plugin compiles into each
// module; the module itself supplies createModuleFactory.
#pragma once

#include "sdk/vst/CPluginFactory.h"

#define KORVAT_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace Korvat::Vst {

// Supplied once by every plug-in module: fills the factory information, creates the factory
// (count 1) and registers the module's classes (processor first, then controller). Answers
// null when the factory cannot be built. Called by GetPluginFactory while the module has no
// factory.
CPluginFactory* createModuleFactory();

} // namespace Korvat::Vst

// The module's factory with one reference for the caller; built on the first call and again
// after the last reference to it was released.
KORVAT_MODULE_EXPORT Korvat::IPluginFactory* GetPluginFactory();
// Called by the host after loading the module with the module's handle; answers true.
KORVAT_MODULE_EXPORT bool ModuleEntry(void* handle);
// Called by the host before unloading the module; answers true. The module's singletons go
// when the module's static data goes.
KORVAT_MODULE_EXPORT bool ModuleExit();
