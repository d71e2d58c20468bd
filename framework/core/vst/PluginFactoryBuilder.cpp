#include "framework/core/vst/PluginFactoryBuilder.h"

#include "framework/core/vst/PluginIdentity.h"

#include <string>

namespace Korvat::Vst {

namespace {

constexpr int32 kClassesInUnicode = 16;

const char8* orEmpty(const char8* text)
{
    return text != nullptr ? text : "";
}

} // namespace

CPluginFactory* buildPluginFactory(const FUID& processorClass, CPluginFactory::CreateFunction createProcessor,
                                   const FUID& controllerClass,
                                   CPluginFactory::CreateFunction createController)
{
    const PFactoryInfo info = makeFactoryInfo(orEmpty(getPluginVendor()), orEmpty(getPluginUrl()),
                                              orEmpty(getPluginEmail()), kClassesInUnicode);
    auto* factory = new CPluginFactory(info);
    const std::string name = orEmpty(getPluginName());
    const std::string controllerName = name + " Controller";
    const PClassInfo2 processor = makeClassInfo2(
        processorClass, PClassInfo::kManyInstances, "Private", name.c_str(), PClassInfo2::kDistributable,
        orEmpty(getPluginCategory()), "", orEmpty(getPluginVersion()), kPluginSdkVersion);
    const PClassInfo2 controller = makeClassInfo2(
        controllerClass, PClassInfo::kManyInstances, "Component Controller Class", controllerName.c_str(), 0,
        orEmpty(getPluginCategory()), "", orEmpty(getPluginVersion()), kPluginSdkVersion);
    if (!factory->registerClass(&processor, createProcessor) ||
        !factory->registerClass(&controller, createController)) {
        factory->release();
        return nullptr;
    }
    return factory;
}

} // namespace Korvat::Vst
