#include "extension/ZelvaneServiceGetter.h"

#include "extension/LX_HXP.h"

using namespace Korvat;

tresult ZelvaneServiceGetter::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginBase::iid)) {
        *obj = static_cast<IPluginBase*>(this);
    } else if (iidEqual(iid, IZelvaneServiceGetter::iid)) {
        *obj = static_cast<IZelvaneServiceGetter*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 ZelvaneServiceGetter::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 ZelvaneServiceGetter::release()
{
    const uint32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult ZelvaneServiceGetter::initialize(FUnknown*)
{
    return kResultOk;
}

tresult ZelvaneServiceGetter::terminate()
{
    return kResultOk;
}

IZelvaneService* ZelvaneServiceGetter::getService()
{
    return LX_HXP::service();
}
