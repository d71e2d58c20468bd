#include "standins/vst3host/ZelvaneServiceStandIn.h"

#include "interfaces/ILXParmlink.h"
#include "platform/com/Com.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/HostClassManager.h"
#include "standins/vst3host/ZelvaneServiceGetterStandIn.h"

namespace lx62::vst3host {

using namespace Korvat;

tresult ZelvaneServiceStandIn::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IZelvaneService>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ZelvaneServiceStandIn::registerPlugin(IZelvanePlugin*)
{
    ++registerCalls;
    return E_FAIL;
}

tresult ZelvaneServiceStandIn::unregisterPlugin(IZelvanePlugin*)
{
    ++unregisterCalls;
    return E_FAIL;
}

tresult ZelvaneServiceStandIn::registerController(IZelvanePlugin*)
{
    return E_FAIL;
}

tresult ZelvaneServiceStandIn::createParmlink(ILXParmlink** out)
{
    if (out == nullptr) {
        return kResultFalse;
    }
    ILXParmlink* memory = nullptr;
    if (FAILED(CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC, IID_ILXParmlink,
                                reinterpret_cast<void**>(&memory))) ||
        memory == nullptr) {
        return kResultFalse;
    }
    // As the extension does: the answer of initialize is not examined. The stand-in also opens
    // the device for it (the memory works without a device, too).
    memory->initialize();
    memory->connect();
    *out = memory;
    ++outstanding;
    return kResultOk;
}

tresult ZelvaneServiceStandIn::releaseParmlink(ILXParmlink* memory)
{
    if (memory == nullptr) {
        return kResultFalse;
    }
    memory->Release();
    --outstanding;
    return kResultOk;
}

void ZelvaneServiceStandIn::offerThrough(HostClassManager& manager)
{
    char8 text[FUID::kTextSize] = {};
    kZelvaneServiceGetterClassId.toString(text);
    IPtr<IZelvaneService> service(static_cast<IZelvaneService*>(this));
    manager.registerClass(kZelvaneServiceGetterAttribute, text, [service]() -> FUnknown* {
        return static_cast<IPluginBase*>(new ZelvaneServiceGetterStandIn(service.get()));
    });
}

IPtr<ZelvaneServiceStandIn> offerZelvaneService(HostApplication& host)
{
    IPtr<HostClassManager> manager = owned(new HostClassManager);
    manager->offerTo(host);
    IPtr<ZelvaneServiceStandIn> service = owned(new ZelvaneServiceStandIn);
    service->offerThrough(*manager);
    return service;
}

} // namespace lx62::vst3host
