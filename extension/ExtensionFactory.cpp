// The module's factory: the service class, the service getter and the device entry.
#include "extension/ExtensionClassIds.h"
#include "extension/LX_HXP.h"
#include "extension/ZelvaneDevice.h"
#include "extension/ZelvaneServiceGetter.h"
#include "sdk/vst/ModuleEntry.h"

#include <new>

namespace {

using namespace Korvat;
using namespace lx62::extension;

FUnknown* createService(void*)
{
    LX_HXP* service = LX_HXP::create();
    return service ? static_cast<IPluginBase*>(service) : nullptr;
}

FUnknown* createServiceGetter(void*)
{
    auto* getter = new (std::nothrow) ZelvaneServiceGetter;
    return getter ? static_cast<IPluginBase*>(getter) : nullptr;
}

FUnknown* createDevice(void*)
{
    auto* device = new (std::nothrow) ZelvaneDevice;
    return device ? static_cast<IPluginBase*>(device) : nullptr;
}

} // namespace

namespace Korvat::Vst {

CPluginFactory* createModuleFactory()
{
    auto* factory =
        new (std::nothrow) CPluginFactory(makeFactoryInfo(kVendor, "", "", PFactoryInfo::kUnicode));
    if (!factory) {
        return nullptr;
    }
    const PClassInfo2 service = makeClassInfo2(kServiceClassId, 1, kServiceCategory, kServiceClassName, 0, "",
                                               "", kServiceVersion, "");
    const PClassInfo2 getter = makeClassInfo2(kZelvaneServiceGetterClassId, 1, kServiceGetterCategory,
                                              kServiceGetterClassName, 0, "", "", "", "");
    const PClassInfo2 device =
        makeClassInfo2(kDeviceClassId, 1, kDeviceCategory, kDeviceClassName, 0, "", "", "", "");
    if (!factory->registerClass(&service, createService) ||
        !factory->registerClass(&getter, createServiceGetter) ||
        !factory->registerClass(&device, createDevice)) {
        factory->release();
        return nullptr;
    }
    return factory;
}

} // namespace Korvat::Vst
