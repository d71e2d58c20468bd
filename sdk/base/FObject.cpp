#include "sdk/base/FObject.h"

#include "sdk/base/IUpdateHandler.h"

#include <cstring>

namespace Korvat {

namespace {

std::atomic<IUpdateHandler*> moduleUpdateHandler{nullptr};

FUID generateObjectIid()
{
    FUID id;
    id.generate(); // stays all zero when generation fails
    return id;
}

// Generates the identifier while the module loads, before any object can be asked for it.
[[maybe_unused]] const FUID& loadTimeObjectIid = FObject::objectIid();

} // namespace

const FUID& FObject::objectIid()
{
    static const FUID id = generateObjectIid();
    return id;
}

tresult FObject::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IDependent::iid)) {
        addRef();
        *obj = static_cast<IDependent*>(this);
        return kResultOk;
    }
    if (iidEqual(iid, objectIid().toTUID())) {
        addRef();
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 FObject::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 FObject::release()
{
    int32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        refCount.store(-1000, std::memory_order_relaxed);
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

void FObject::update(FUnknown*, int32) {}

bool FObject::isKindOf(FClassID name, bool) const
{
    return nameMatches(name, "FObject");
}

void FObject::changed(int32 message)
{
    if (IUpdateHandler* handler = getUpdateHandler()) {
        handler->triggerUpdates(this, message);
    } else {
        changeDone(message);
    }
}

void FObject::deferChange(int32 message)
{
    if (IUpdateHandler* handler = getUpdateHandler()) {
        handler->deferUpdates(this, message);
    } else {
        changeDone(message);
    }
}

void FObject::changeDone(int32) {}

void FObject::removeDependent(IDependent* dependent)
{
    if (IUpdateHandler* handler = getUpdateHandler()) {
        handler->removeDependent(this, dependent);
    }
}

FObject* FObject::fromUnknown(FUnknown* unknown)
{
    if (!unknown) {
        return nullptr;
    }
    void* found = nullptr;
    if (unknown->queryInterface(objectIid().toTUID(), &found) != kResultOk || !found) {
        return nullptr;
    }
    auto* object = static_cast<FObject*>(found);
    object->release();
    return object;
}

IUpdateHandler* FObject::getUpdateHandler()
{
    return moduleUpdateHandler.load(std::memory_order_acquire);
}

void FObject::setUpdateHandler(IUpdateHandler* handler)
{
    moduleUpdateHandler.store(handler, std::memory_order_release);
}

bool FObject::nameMatches(FClassID name, FClassID ownName)
{
    return name && std::strcmp(name, ownName) == 0;
}

} // namespace Korvat
