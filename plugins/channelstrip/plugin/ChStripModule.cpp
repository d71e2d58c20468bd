// The channel strip module's factory: the device-linked processor and controller, whose editor
// view shows the strip's editor.
#include "framework/core/vst/PluginFactoryBuilder.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "framework/vst3editor/ZVst3EditorViewWrapper.h"
#include "sdk/vst/ModuleEntry.h"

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

FUID classId(const char* text)
{
    FUID id;
    id.fromString(text);
    return id;
}

} // namespace

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    installEditorViews();
    return buildPluginFactory(classId(getProcessorClassIdText()), createProcessor,
                              classId(getControllerClassIdText()), createController);
}
