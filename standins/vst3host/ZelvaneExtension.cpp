#include "standins/vst3host/ZelvaneExtension.h"

#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/IPluginBase.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/HostClassManager.h"
#include "standins/vst3host/Vst3Module.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lx62::vst3host {

using namespace Korvat;

namespace {

// The service object goes before the module that holds its code.
struct LoadedExtension
{
    std::shared_ptr<Vst3Module> module;
    IPtr<IPluginBase> service;

    ~LoadedExtension() { service.reset(); }
};

} // namespace

bool offerZelvaneExtension(HostApplication& host, const std::string& modulePath, std::string& error)
{
    auto extension = std::make_shared<LoadedExtension>();
    extension->module = Vst3Module::load(modulePath, error);
    if (!extension->module) {
        return false;
    }
    for (const Vst3Module::ClassRecord& record : extension->module->getClasses()) {
        if (std::strcmp(record.info.category, "Service") == 0) {
            extension->service = owned(static_cast<IPluginBase*>(
                extension->module->createInstance(record.info.cid, IPluginBase::iid)));
            break;
        }
    }
    if (!extension->service) {
        error = modulePath + " has no service class to create";
        return false;
    }
    char8 text[FUID::kTextSize] = {};
    kZelvaneServiceGetterClassId.toString(text);
    IPtr<HostClassManager> manager = owned(new HostClassManager);
    manager->registerClass(kZelvaneServiceGetterAttribute, text, [extension]() -> FUnknown* {
        return extension->module->createInstance(kZelvaneServiceGetterClassId, FUnknown::iid);
    });
    manager->offerTo(host);
    return true;
}

std::string defaultExtensionModule()
{
    const char* path = std::getenv("LX62_EXTENSION_MODULE");
    return path && *path ? path : LX62_BUILD_EXTENSION_MODULE;
}

} // namespace lx62::vst3host
