#include "server/parmlink/ParmlinkFactory.h"

#include "interfaces/ILXParmlink.h"
#include "server/parmlink/ModuleCounts.h"
#include "server/parmlink/Parmlink.h"

namespace lx62::server {

HRESULT ParmlinkFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // The object lives on exactly when the query hands out a reference.
    const lx62::com::ComPtr<Parmlink> parmlink = lx62::com::make<Parmlink>();
    return parmlink ? parmlink.as(iid, object) : E_OUTOFMEMORY;
}

HRESULT ParmlinkFactory::LockServer(BOOL lock)
{
    if (lock == 1)
        ModuleCounts::lock();
    else
        ModuleCounts::unlock();
    return S_OK;
}

HRESULT ParmlinkFactory::getClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (object)
        *object = nullptr;
    if (!(clsid == PARMLINK_CLSID))
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!object)
        return E_POINTER;
    const lx62::com::ComPtr<ParmlinkFactory> factory = lx62::com::make<ParmlinkFactory>();
    return factory ? factory.as(iid, object) : E_OUTOFMEMORY;
}

} // namespace lx62::server
