// The module of one amp model, chosen at build time by LX62_VINTORA_MODEL: its identity, its
// object factory and the VST3 factory with the model's fixed processor and controller class ids.
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "plugins/guitaramp/editor/VintoraEditors.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"
#include "plugins/guitaramp/plugin/VintoraPlugin.h"
#include "sdk/vst/ModuleEntry.h"

#include <new>

#ifndef LX62_VINTORA_MODEL
#error "LX62_VINTORA_MODEL names the model the module is built for"
#endif

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

const VintoraModel& model()
{
    return vintoraModel(LX62_VINTORA_MODEL);
}

// The object factory with the model's editor, which the controller's "editor" view opens.
class ZVintoraModuleFactory final : public ZKvpPluginFactory
{
public:
    using ZKvpPluginFactory::ZKvpPluginFactory;
    ZGuiEditor* createEditor(ZEditorWrapper* host) override { return createVintoraEditor(model().id, host); }
};

FUnknown* createProcessor(void*)
{
    auto* processor = new (std::nothrow) ZPJVst3EffectWrapper();
    if (processor == nullptr) {
        return nullptr;
    }
    // The processor names the model's own controller class, which the module registers.
    processor->setControllerClass(model().controllerClassId);
    return static_cast<IAudioProcessor*>(processor);
}

FUnknown* createController(void*)
{
    auto* controller = new (std::nothrow) ZPJVst3ControllerWrapper();
    return controller != nullptr ? static_cast<IEditController*>(controller) : nullptr;
}

} // namespace

const char* getPluginName()
{
    return model().name;
}

// The amps have no short name: the VST 2 compatible ids take the plug-in name.
const char* getPluginShortName()
{
    return nullptr;
}

int32_t getPluginUniqueId()
{
    return model().uniqueId;
}

const char* getPluginVersion()
{
    return kVintoraVersion;
}

const char* getPluginVendor()
{
    return kVintoraVendor;
}

const char* getPluginCategory()
{
    return kVintoraCategory;
}

const char* getPluginUrl()
{
    return kVintoraUrl;
}

const char* getPluginEmail()
{
    return kVintoraEmail;
}

int32_t getMeterCount()
{
    return kVintoraMeterCount;
}

int32_t getChannelMode()
{
    return kZChannelModeMonoOrStereo;
}

bool hasMidiInput()
{
    return false;
}

const char* getProcessorClassIdText()
{
    return nullptr;
}

const char* getControllerClassIdText()
{
    return nullptr;
}

ZKvpFactory* createKvpPluginFactory()
{
    return new (std::nothrow) ZVintoraModuleFactory(model());
}

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    installEditorViews();
    return buildPluginFactory(model().processorClassId, createProcessor, model().controllerClassId,
                              createController);
}
