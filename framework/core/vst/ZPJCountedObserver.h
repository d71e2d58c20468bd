// The COM side the plug-ins' device observers share: identity and an interlocked count.
#pragma once

#include "platform/com/Com.h"

#include <atomic>

// The count is changed by the owner's thread and the device-memory server's threads.
template <class Interface> class ZPJCountedObserver : public Interface
{
public:
    ZPJCountedObserver() = default;
    ZPJCountedObserver(const ZPJCountedObserver&) = delete;
    ZPJCountedObserver& operator=(const ZPJCountedObserver&) = delete;

    // IUnknown and Interface, with a new reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == lx62::com::iidOf<Interface>()) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // At 0 the observer deletes itself.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    virtual ~ZPJCountedObserver() = default;

private:
    // 1, for the creator.
    std::atomic<ULONG> count_{1};
};
