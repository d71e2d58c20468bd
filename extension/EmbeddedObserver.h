// The observer faces the service object hands to the driver and the device-memory server.
#pragma once

#include "platform/com/Com.h"

#include <atomic>

namespace lx62::extension {

// An observer interface embedded in its owner, with a reference count of its own that starts at 1
// and never reaches zero while the owner lives: the driver and the server add and drop references
// as they please, and the owner's lifetime is decided elsewhere. Answers IUnknown and Interface.
// Any thread.
template <typename Interface> class EmbeddedObserver : public Interface
{
public:
    EmbeddedObserver() = default;
    EmbeddedObserver(const EmbeddedObserver&) = delete;
    EmbeddedObserver& operator=(const EmbeddedObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == lx62::com::iidOf<Interface>()) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return references.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The owner's own reference keeps the count above zero.
        return references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }

    ULONG referenceCount() const { return references.load(); }

protected:
    ~EmbeddedObserver() = default;

private:
    std::atomic<ULONG> references{1};
};

} // namespace lx62::extension
