// One reverb module: LX62_REVERB_BUILD names its constants (kRoomBuild, kPlateBuild or kHallBuild).
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "plugins/reverb/editor/ZSReverbEditor.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "sdk/vst/ModuleEntry.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

constexpr const reverb::ReverbBuild& kBuild = reverb::LX62_REVERB_BUILD;

// The module's factory also makes the editor, which comes with the module's GUI.
class ReverbModuleFactory final : public ZKvpPluginFactory
{
public:
    using ZKvpPluginFactory::ZKvpPluginFactory;
    ZGuiEditor* createEditor(ZEditorWrapper* host) override { return new ZSReverbEditor(host); }
};

FUnknown* createProcessor(void*)
{
    return static_cast<IAudioProcessor*>(new ZPJVst3EffectWrapper());
}

FUnknown* createController(void*)
{
    return static_cast<IEditController*>(new ZPJVst3ControllerWrapper());
}

FUID classId(const char* text)
{
    FUID id;
    id.fromString(text);
    return id;
}

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new ReverbModuleFactory(kBuild);
}

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    installEditorViews();
    return buildPluginFactory(classId(kBuild.processorClassId), createProcessor,
                              classId(kBuild.controllerClassId), createController);
}

const char* getPluginName()
{
    return kBuild.name;
}

// None: the VST 2 compatible ids derive from the name.
const char* getPluginShortName()
{
    return nullptr;
}

int32_t getPluginUniqueId()
{
    return kBuild.uniqueId;
}

const char* getPluginVersion()
{
    return "1.0.0";
}

const char* getPluginVendor()
{
    return "Korvat Media Technologies";
}

const char* getPluginCategory()
{
    return "Fx|Reverb";
}

const char* getPluginUrl()
{
    return "https://www.korvat.example";
}

const char* getPluginEmail()
{
    return "mailto:support@korvat.example";
}

int32_t getMeterCount()
{
    return reverb::kMeterCount;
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
    return kBuild.processorClassId;
}

const char* getControllerClassIdText()
{
    return kBuild.controllerClassId;
}
