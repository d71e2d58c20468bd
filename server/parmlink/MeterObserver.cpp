#include "server/parmlink/MeterObserver.h"

#include "server/link/TraceHook.h"
#include "server/parmlink/ModelService.h"

namespace lx62::server {

MeterObserver::MeterObserver(ModelService* owner)
    : OwnedObject(static_cast<IModelService*>(owner)), owner_(owner)
{
    traceHook("MeterObserver::MeterObserver() Constructor called - useCount: 1\n");
}

HRESULT MeterObserver::notify(const int32_t* values, uint32_t count)
{
    if (!owner_)
        return E_FAIL;
    owner_->notifyMeters(values, count);
    return S_OK;
}

} // namespace lx62::server
