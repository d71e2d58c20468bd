// The one reference-counted object of the COM layer: IUnknown for an object of one interface, and
// make<T>(), which hands a new object out already held by a ComPtr.
#pragma once

#include "platform/com/ComPtr.h"

#include <atomic>
#include <new>
#include <utility>

namespace lx62::com {

// AddRef, Release and QueryInterface from any thread. Starts with one reference, which make<T>()
// gives to its ComPtr; the object deletes itself at its last Release. Answers IUnknown and
// Interface, E_NOINTERFACE for anything else.
template <typename Interface> class ComObject : public Interface
{
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == iidOf<Interface>()) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// A new object, held by the returned pointer; null when memory runs out.
template <typename T, typename... Args> ComPtr<T> make(Args&&... args)
{
    return ComPtr<T>::adopt(new (std::nothrow) T(std::forward<Args>(args)...));
}

} // namespace lx62::com
