#include "server/parmlink/StatusObserver.h"

#include "server/link/TraceHook.h"
#include "server/parmlink/ModelService.h"

namespace lx62::server {

StatusObserver::StatusObserver(ModelService* owner)
    : OwnedObject(static_cast<IModelService*>(owner)), owner_(owner)
{
    traceHook("StatusObserver::StatusObserver() Constructor called - useCount: 1\n");
}

HRESULT StatusObserver::notify(uint32_t kind, uintptr_t first, uint32_t second)
{
    if (!owner_)
        return E_FAIL;
    owner_->notifyStatus(kind, first, second);
    return S_OK;
}

void StatusObserver::devicePresenceChanged(bool present)
{
    notify(static_cast<uint32_t>(StatusKind::DevicePresence), 0, present ? 1 : 0);
}

void StatusObserver::openDeviceLost()
{
    if (owner_)
        owner_->openDeviceLost();
}

void StatusObserver::sampleRateChanged(uint32_t hertz)
{
    notify(static_cast<uint32_t>(StatusKind::SampleRate), 0, hertz);
}

} // namespace lx62::server
