// The reference counting and interface query that the link's three observers share.
#pragma once

#include "platform/com/Com.h"

#include <atomic>

namespace lx62::server {

// AddRef, Release and QueryInterface from any thread. Starts with one reference for its creator;
// answers IUnknown and its own interface, E_NOINTERFACE for anything else.
template <typename Interface> class CountedObserver : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == lx62::com::iidOf<Interface>()) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++useCount_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = --useCount_;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    CountedObserver() = default;
    virtual ~CountedObserver() = default;

private:
    std::atomic<ULONG> useCount_{1};
};

} // namespace lx62::server
