// The server's objects that are parts of another: a COM object of one interface whose IUnknown
// calls go to its owner while the owner lives, so that a pointer to the part keeps the whole alive.
#pragma once

#include "platform/com/ComObject.h"

#include <atomic>

namespace lx62::server {

// AddRef, Release and QueryInterface from any thread. With an owner, the object is part of it:
// its IUnknown calls go to the owner. When the owner is being destroyed (its own count has reached
// zero) it calls ownerGone() before it releases its parts; from then on the object counts itself
// and goes with the owner's reference, which it started with. Without an owner it is a plain
// ComObject.
template <typename Interface> class OwnedObject : public lx62::com::ComObject<Interface>
{
    using Own = lx62::com::ComObject<Interface>;

public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        IUnknown* owner = owner_.load();
        return owner ? owner->QueryInterface(iid, object) : Own::QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        IUnknown* owner = owner_.load();
        return owner ? owner->AddRef() : Own::AddRef();
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        IUnknown* owner = owner_.load();
        return owner ? owner->Release() : Own::Release();
    }

    // The object's own query (answers IUnknown and Interface), whatever the owner. The reference
    // it adds goes to the owner while there is one.
    HRESULT queryOwn(REFIID iid, void** object) { return Own::QueryInterface(iid, object); }

    // Called by the owner when its own count has reached zero, before it releases this part.
    void ownerGone() { owner_.store(nullptr); }

protected:
    explicit OwnedObject(IUnknown* owner) : owner_(owner) {}
    ~OwnedObject() override = default;

private:
    std::atomic<IUnknown*> owner_;
};

} // namespace lx62::server
