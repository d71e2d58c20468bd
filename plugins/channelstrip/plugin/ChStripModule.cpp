// The channel strip module's factory: the device-linked processor and controller.
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/Vst2ClassId.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

FUnknown* createProcessor(void*)
{
    return static_cast<IAudioProcessor*>(new ZPJVst3EffectWrapper());
}

FUnknown* createController(void*)
{
    return static_cast<IEditController*>(new ZPJVst3ControllerWrapper());
}

} // namespace

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    const uint32 uniqueId = static_cast<uint32>(getPluginUniqueId());
    const FUID processorClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), false);
    const FUID controllerClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), true);
    return buildPluginFactory(processorClass, createProcessor, controllerClass, createController);
}
