#include "extension/ZelvaneDevice.h"

#include "extension/LX_HXP.h"

using namespace Korvat;

tresult ZelvaneDevice::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginBase::iid)) {
        *obj = static_cast<IPluginBase*>(this);
    } else if (iidEqual(iid, IPlugDevice::iid)) {
        *obj = static_cast<IPlugDevice*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 ZelvaneDevice::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 ZelvaneDevice::release()
{
    const uint32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult ZelvaneDevice::initialize(FUnknown*)
{
    return kResultOk;
}

tresult ZelvaneDevice::terminate()
{
    return kResultOk;
}

const char8* ZelvaneDevice::getDeviceName()
{
    return "Hardware";
}

tresult ZelvaneDevice::deviceOperation4()
{
    return kResultOk;
}

tresult ZelvaneDevice::deviceOperation5()
{
    return kResultOk;
}

tresult ZelvaneDevice::deviceOperation6()
{
    return kResultOk;
}

tresult ZelvaneDevice::deviceOperation7()
{
    return 1;
}

tresult ZelvaneDevice::deviceOperation8()
{
    return 1;
}

tresult ZelvaneDevice::deviceOperation9()
{
    return 0;
}

tresult ZelvaneDevice::deviceOperation10()
{
    if (LX_HXP* service = LX_HXP::instance()) {
        service->flags().toggleSetupWindow = true;
    }
    return 0;
}

tresult ZelvaneDevice::deviceOperation11()
{
    return 1;
}

tresult ZelvaneDevice::deviceOperation12()
{
    return 1;
}
