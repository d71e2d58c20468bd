// The test editor plug-in: the test gain effect with the small test editor, shown through the
// framework's editor views.
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/testplugin/TestGainCore.h"
#include "framework/core/tests/testplugin/TestGainEffect.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZVst3ControllerWrapper.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "framework/vst3editor/tests/editorplugin/TestEditor.h"
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/Vst2ClassId.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

class TestEditorFactory : public ZKvpFactory
{
public:
    ZEffect* createEffect(ZEffectWrapper* host) override { return new testgain::TestGainEffect(host); }
    ZPluginCore* createPluginCore(ZEffect* effect) override { return new testgain::TestGainCore(effect); }
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t) override
    {
        auto* storage = new ZParameterStorageBase();
        testgain::installParameters(effect, storage);
        return storage;
    }
    ZGuiEditor* createEditor(ZEditorWrapper* host) override { return new testeditor::TestEditor(host); }
};

FUnknown* createProcessor(void*)
{
    return static_cast<IAudioProcessor*>(new ZVst3EffectWrapper());
}

FUnknown* createController(void*)
{
    return static_cast<IEditController*>(new ZVst3ControllerWrapper());
}

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new TestEditorFactory();
}

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    installEditorViews();
    const uint32 uniqueId = static_cast<uint32>(getPluginUniqueId());
    const FUID processorClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), false);
    const FUID controllerClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), true);
    return buildPluginFactory(processorClass, createProcessor, controllerClass, createController);
}
