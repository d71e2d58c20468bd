// The device-linked test plug-in with the test editor, registered under the processor class id
// the host extension creates for its mono channel-strip inserts: in a host that offers this module
// in the place of the channel strip's, the extension's insert editors show the test editor, and
// its edits reach the device through the plug-in's device link.
#include "framework/core/tests/linkplugin/TestLinkFactory.h"
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "framework/vst3editor/tests/editorplugin/TestEditor.h"
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/Vst2ClassId.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

class TestLinkEditorFactory : public testlink::TestLinkFactory
{
public:
    ZGuiEditor* createEditor(ZEditorWrapper* host) override { return new testeditor::TestEditor(host); }
};

FUnknown* createProcessor(void*)
{
    return static_cast<IAudioProcessor*>(new ZPJVst3EffectWrapper());
}

FUnknown* createController(void*)
{
    return static_cast<IEditController*>(new ZPJVst3ControllerWrapper());
}

// The mono channel strip's processor class.
constexpr FUID kMonoStripProcessor{0xAA161E0A, 0x701946C7, 0xB106FFED, 0xFEB29FB1};

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new TestLinkEditorFactory();
}

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    installEditorViews();
    const uint32 uniqueId = static_cast<uint32>(getPluginUniqueId());
    const FUID controllerClass =
        makeVst2CompatibleClassId(uniqueId, getPluginName(), getPluginShortName(), true);
    return buildPluginFactory(kMonoStripProcessor, createProcessor, controllerClass, createController);
}
