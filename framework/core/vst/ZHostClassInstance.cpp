#include "framework/core/vst/ZHostClassInstance.h"

#include "interfaces/IHostClassManagerAccess.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"

namespace Korvat::Vst {

bool ZHostClassInstance::find(FUnknown* context, FIDString name, FIDString value)
{
    if (instance) {
        return false;
    }
    if (!manager) {
        IPtr<IHostClassManagerAccess> access =
            context != nullptr ? queryInterfaceAs<IHostClassManagerAccess>(context) : nullptr;
        void* out = nullptr;
        if (!access || access->getClassManager(IHostClassManager::iid, &out) != kResultOk || out == nullptr) {
            return false;
        }
        manager.adopt(static_cast<IHostClassManager*>(out));
    }
    created = manager->createInstance(name, value);
    if (created == nullptr) {
        return false;
    }
    void* getter = nullptr;
    if (created->queryInterface(IZelvaneServiceGetter::iid, &getter) == kResultOk && getter != nullptr) {
        instance.adopt(static_cast<IZelvaneServiceGetter*>(getter));
        IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(instance);
        if (!base || base->initialize(context) != kResultOk) {
            instance = nullptr;
        }
    }
    if (!instance) {
        handBack();
    }
    return instance.get() != nullptr;
}

void ZHostClassInstance::handBack()
{
    if (created != nullptr && manager) {
        manager->releaseInstance(created);
    }
    created = nullptr;
}

void ZHostClassInstance::release()
{
    if (instance) {
        if (IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(instance)) {
            base->terminate();
        }
        instance = nullptr;
    }
    handBack();
    manager = nullptr;
}

} // namespace Korvat::Vst
