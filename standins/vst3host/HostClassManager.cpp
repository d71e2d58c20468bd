#include "standins/vst3host/HostClassManager.h"

#include "standins/vst3host/HostApplication.h"

#include <algorithm>

namespace lx62::vst3host {

using namespace Korvat;

tresult HostClassManager::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<IHostClassManagerAccess>(this, iid, obj) ||
                answerInterface<IHostClassManager>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult HostClassManager::getClassManager(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (answerInterface<IHostClassManager>(this, iid, obj)) {
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

FUnknown* HostClassManager::createInstance(FIDString name, FIDString value)
{
    if (name == nullptr || value == nullptr) {
        return nullptr;
    }
    for (const RegisteredClass& entry : classes) {
        if (entry.name == name && entry.value == value) {
            FUnknown* object = entry.creator();
            if (object != nullptr) {
                outstanding.push_back(object);
            }
            return object;
        }
    }
    return nullptr;
}

tresult HostClassManager::releaseInstance(FUnknown* object)
{
    auto found = std::find(outstanding.begin(), outstanding.end(), object);
    if (object == nullptr || found == outstanding.end()) {
        return kInvalidArgument;
    }
    outstanding.erase(found);
    object->release();
    return kResultOk;
}

void HostClassManager::registerClass(const std::string& name, const std::string& value, Creator creator)
{
    for (RegisteredClass& entry : classes) {
        if (entry.name == name && entry.value == value) {
            entry.creator = std::move(creator);
            return;
        }
    }
    classes.push_back({name, value, std::move(creator)});
}

void HostClassManager::offerTo(HostApplication& host)
{
    host.addContextInterface(IHostClassManagerAccess::iid, static_cast<IHostClassManagerAccess*>(this));
}

} // namespace lx62::vst3host
