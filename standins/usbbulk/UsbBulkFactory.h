// The class factory of CLSID_UsbBulk.
#pragma once

#include "platform/com/Com.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <atomic>

namespace lx62::usbbulk {

// Any thread.
class UsbBulkFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // No aggregation; E_FAIL when the connection to the emulator cannot be set up.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    std::atomic<ULONG> references_{1};
    CountedObject counted_;
};

} // namespace lx62::usbbulk
