#include "server/parmlink/ParmlinkFactory.h"

#include "interfaces/ILXParmlink.h"
#include "server/parmlink/ModuleCounts.h"
#include "server/parmlink/Parmlink.h"

#include <new>

namespace lx62::server {

HRESULT ParmlinkFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ParmlinkFactory::AddRef()
{
    return static_cast<ULONG>(++useCount_);
}

ULONG ParmlinkFactory::Release()
{
    const long count = --useCount_;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT ParmlinkFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* parmlink = new (std::nothrow) Parmlink;
    if (!parmlink)
        return E_OUTOFMEMORY;
    // The object lives on exactly when the query handed out a reference.
    const HRESULT hr = parmlink->QueryInterface(iid, object);
    parmlink->Release();
    return hr;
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
    auto* factory = new (std::nothrow) ParmlinkFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

} // namespace lx62::server
