// The class factory of CLSID_UsbBulk.
#pragma once

#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "standins/usbbulk/ModuleCounter.h"

namespace lx62::usbbulk {

// Any thread.
class UsbBulkFactory final : public lx62::com::ComObject<IClassFactory>
{
public:
    // No aggregation; E_FAIL when the connection to the emulator cannot be set up.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    CountedObject counted_;
};

} // namespace lx62::usbbulk
