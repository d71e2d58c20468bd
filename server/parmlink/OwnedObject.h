// The reference counting every COM object of the server shares: a count of its own, and an
// optional owner to which QueryInterface, AddRef and Release go while the owner is alive.
#pragma once

#include "platform/com/Com.h"

#include <atomic>

namespace lx62::server {

// AddRef, Release and QueryInterface from any thread; counts change atomically. With an owner, the
// object is part of it: its interface calls go to the owner until the owner's own count has
// reached zero (the owner is being destroyed and releases its parts), after which the object
// counts itself. Without an owner it counts itself and goes at zero.
template <typename Interface> class OwnedObject : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return owner_ ? owner_->QueryInterface(iid, object) : queryOwn(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return owner_ ? owner_->AddRef() : static_cast<ULONG>(++count_);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (owner_ && ownerCount_ && ownerCount_->load() > 0)
            return owner_->Release();
        const long left = --count_;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // The object's own query (answers IUnknown and Interface), whatever the owner.
    virtual HRESULT queryOwn(REFIID iid, void** object)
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

    const std::atomic<long>& ownCount() const { return count_; }

protected:
    // `ownerCount` is the owner's own reference count.
    OwnedObject(IUnknown* owner, const std::atomic<long>* ownerCount) : owner_(owner), ownerCount_(ownerCount)
    {
    }
    virtual ~OwnedObject() = default;

private:
    IUnknown* owner_;
    const std::atomic<long>* ownerCount_;
    std::atomic<long> count_{1};
};

} // namespace lx62::server
