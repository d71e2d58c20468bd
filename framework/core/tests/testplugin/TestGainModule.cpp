// The module's factory: the generic processor and controller.
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZVst3ControllerWrapper.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/Vst2ClassId.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

FUnknown* createProcessor(void*)
{
    return static_cast<IAudioProcessor*>(new ZVst3EffectWrapper());
}

FUnknown* createController(void*)
{
    return static_cast<IEditController*>(new ZVst3ControllerWrapper());
}

} // namespace

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    // The processor names the VST 2 compatible controller id, so the module registers that one.
    const uint32 uniqueId = static_cast<uint32>(getPluginUniqueId());
    const FUID processorClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), false);
    const FUID controllerClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), true);
    return buildPluginFactory(processorClass, createProcessor, controllerClass, createController);
}
