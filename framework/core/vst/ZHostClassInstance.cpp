#include "framework/core/vst/ZHostClassInstance.h"

#include "interfaces/IHostClassManagerAccess.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"

namespace Korvat::Vst {

bool ZHostClassInstance::find(FUnknown* context, FIDString name, FIDString value)
{
    if (instance != nullptr) {
        return false;
    }
    if (manager == nullptr) {
        IPtr<IHostClassManagerAccess> access =
            context != nullptr ? queryInterfaceAs<IHostClassManagerAccess>(context) : nullptr;
        void* out = nullptr;
        if (!access || access->getClassManager(IHostClassManager::iid, &out) != kResultOk || out == nullptr) {
            return false;
        }
        manager = static_cast<IHostClassManager*>(out);
    }
    created = manager->createInstance(name, value);
    if (created == nullptr) {
        return false;
    }
    void* getter = nullptr;
    if (created->queryInterface(IZelvaneServiceGetter::iid, &getter) == kResultOk && getter != nullptr) {
        instance = static_cast<IZelvaneServiceGetter*>(getter);
        IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(instance);
        if (!base || base->initialize(context) != kResultOk) {
            instance->release();
            instance = nullptr;
        }
    }
    if (instance == nullptr) {
        handBack();
    }
    return instance != nullptr;
}

void ZHostClassInstance::handBack()
{
    if (created != nullptr && manager != nullptr) {
        manager->releaseInstance(created);
    }
    created = nullptr;
}

void ZHostClassInstance::release()
{
    if (instance != nullptr) {
        if (IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(instance)) {
            base->terminate();
        }
        instance->release();
        instance = nullptr;
    }
    handBack();
    if (manager != nullptr) {
        manager->release();
        manager = nullptr;
    }
}

} // namespace Korvat::Vst
