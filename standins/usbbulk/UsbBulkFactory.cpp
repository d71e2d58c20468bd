#include "standins/usbbulk/UsbBulkFactory.h"

#include "standins/usbbulk/UsbBulk.h"

namespace lx62::usbbulk {

HRESULT STDMETHODCALLTYPE UsbBulkFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    const lx62::com::ComPtr<UsbBulk> root = UsbBulk::create();
    return root ? root.as(iid, object) : E_FAIL;
}

HRESULT STDMETHODCALLTYPE UsbBulkFactory::LockServer(BOOL lock)
{
    lockServer(lock != 0);
    return S_OK;
}

} // namespace lx62::usbbulk
