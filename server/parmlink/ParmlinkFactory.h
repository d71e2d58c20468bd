// The class factory of the Parmlink component.
#pragma once

#include "platform/com/Com.h"
#include "platform/com/ComObject.h"

namespace lx62::server {

// Any thread. Factories do not count as objects for unloading.
class ParmlinkFactory final : public lx62::com::ComObject<IClassFactory>
{
public:
    // A new Parmlink object, not yet initialised. Aggregation is refused (CLASS_E_NOAGGREGATION):
    // no client asks for it, and an outer object could not share the object's lifetime.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    // 1 locks the module in memory, any other value unlocks it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    // DllGetClassObject's work: CLASS_E_CLASSNOTAVAILABLE for any class but PARMLINK_CLSID.
    static HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object);
};

} // namespace lx62::server
