// The class factory of the Parmlink component.
#pragma once

#include "platform/com/Com.h"

#include <atomic>

namespace lx62::server {

// Any thread. Factories do not count as objects for unloading.
class ParmlinkFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // A new Parmlink object, not yet initialised. Aggregation is refused (CLASS_E_NOAGGREGATION):
    // no client asks for it, and an outer object could not share the object's lifetime.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    // 1 locks the module in memory, any other value unlocks it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    // DllGetClassObject's work: CLASS_E_CLASSNOTAVAILABLE for any class but PARMLINK_CLSID.
    static HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object);

private:
    ~ParmlinkFactory() = default;

    std::atomic<long> useCount_{1};
};

} // namespace lx62::server
