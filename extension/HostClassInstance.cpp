#include "extension/HostClassInstance.h"

#include "interfaces/host/HostServices.h"
#include "sdk/base/IPluginBase.h"

namespace lx62::extension {

using namespace Korvat;

bool HostClassInstance::find(FUnknown* context, const FUID& classId, const TUID iid)
{
    if (!context || instance || created) {
        return false;
    }
    if (!manager) {
        IPtr<HostServices> services = queryInterfaceAs<HostServices>(context);
        void* object = nullptr;
        if (!services || services->getClassManager(IHostClassManager::iid, &object) != kResultOk || !object) {
            return false;
        }
        manager = owned(static_cast<IHostClassManager*>(object));
    }
    char8 text[FUID::kTextSize] = {};
    classId.toString(text);
    created = manager->createInstance("UID", text);
    if (!created) {
        return false;
    }
    void* wanted = nullptr;
    if (created->queryInterface(iid, &wanted) != kResultOk || !wanted) {
        handBack();
        return false;
    }
    instance = owned(static_cast<FUnknown*>(wanted));
    if (IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(created)) {
        if (base->initialize(context) != kResultOk) {
            instance.reset();
            handBack();
            return false;
        }
    }
    return true;
}

void HostClassInstance::release()
{
    if (instance) {
        if (IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(instance.get())) {
            base->terminate();
        }
        instance.reset();
    }
    handBack();
    manager.reset();
}

void HostClassInstance::handBack()
{
    if (created && manager) {
        manager->releaseInstance(created);
    }
    created = nullptr;
}

} // namespace lx62::extension
