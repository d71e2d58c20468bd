// Reference counting and QueryInterface for the component's objects, each of one interface.
#pragma once

#include "platform/com/Com.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <atomic>

namespace lx62::usbbulk {

// Any thread: the count is atomic. The object deletes itself at its last Release.
template <typename Interface> class ComObject : public Interface
{
public:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == lx62::com::iidOf<Interface>()) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_{1};
    CountedObject counted_;
};

} // namespace lx62::usbbulk
