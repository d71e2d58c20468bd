// The factory every plug-in module registers: its processor class, then its controller class.
#pragma once

#include "sdk/base/FUID.h"
#include "sdk/vst/CPluginFactory.h"

namespace Korvat::Vst {

inline constexpr char8 kPluginSdkVersion[] = "VST 3.5.2";

// A new factory (count 1) filled from the plug-in's identity functions: vendor, URL and e-mail
// in the factory information (flags 16, texts as 16-bit), the processor as "Private" class
// "<name>" (distributable) and the controller as "Component Controller Class" "<name>
// Controller". Null when a class cannot be registered.
CPluginFactory* buildPluginFactory(const FUID& processorClass, CPluginFactory::CreateFunction createProcessor,
                                   const FUID& controllerClass,
                                   CPluginFactory::CreateFunction createController);

} // namespace Korvat::Vst
