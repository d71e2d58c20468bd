// The factory of the host's test plug-in module.
#include "standins/vst3host/tests/gainplugin/GainController.h"
#include "standins/vst3host/tests/gainplugin/GainIds.h"
#include "standins/vst3host/tests/gainplugin/GainProcessor.h"
#include "sdk/vst/ModuleEntry.h"

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    auto* factory = new CPluginFactory(makeFactoryInfo("LX62 Test", "https://lx62.invalid/test",
                                                       "test@lx62.invalid", PFactoryInfo::kUnicode));
    PClassInfo2 processor =
        makeClassInfo2(GainTest::kProcessorClass, PClassInfo::kManyInstances, "Private", "LX62 Test Gain",
                       PClassInfo2::kDistributable, "Fx", "", "1.0.0", "VST 3.5.2");
    PClassInfo2 controller =
        makeClassInfo2(GainTest::kControllerClass, PClassInfo::kManyInstances, "Component Controller Class",
                       "LX62 Test Gain Controller", 0, "Fx", "", "1.0.0", "VST 3.5.2");
    factory->registerClass(&processor, GainTest::GainProcessor::create);
    factory->registerClass(&controller, GainTest::GainController::create);
    return factory;
}
