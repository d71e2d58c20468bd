#include "standins/usbbulk/UsbBulkFactory.h"

#include "standins/usbbulk/UsbBulk.h"

namespace lx62::usbbulk {

HRESULT STDMETHODCALLTYPE UsbBulkFactory::QueryInterface(REFIID iid, void** object)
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

ULONG STDMETHODCALLTYPE UsbBulkFactory::AddRef()
{
    return ++references_;
}

ULONG STDMETHODCALLTYPE UsbBulkFactory::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE UsbBulkFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    UsbBulk* root = UsbBulk::create();
    if (!root)
        return E_FAIL;
    const HRESULT hr = root->QueryInterface(iid, object);
    root->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE UsbBulkFactory::LockServer(BOOL lock)
{
    lockServer(lock != 0);
    return S_OK;
}

} // namespace lx62::usbbulk
