// IUnknown and IClassFactory, and how an interface type names its interface id.
#pragma once

#include "platform/com/Guid.h"

#include <type_traits>

// Slot order as on Windows: QueryInterface, AddRef, Release. No destructor in the interface: an
// object deletes itself when its last reference goes.
struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

struct IClassFactory : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};

inline constexpr IID IID_IUnknown = lx62::com::makeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = lx62::com::makeGuid("{00000001-0000-0000-C000-000000000046}");

namespace lx62::com {

// Ties an interface type to its id, for ComPtr::as() and IID_PPV_ARGS. Specialised through
// LX62_INTERFACE_ID, at global scope, next to the interface's declaration.
template <typename Interface> struct InterfaceId;

template <typename Interface> constexpr const IID& iidOf()
{
    return InterfaceId<Interface>::value;
}

} // namespace lx62::com

#define LX62_INTERFACE_ID(Interface, iid)                                                                    \
    template <> struct lx62::com::InterfaceId<Interface>                                                     \
    {                                                                                                        \
        static constexpr const IID& value = iid;                                                             \
    }

LX62_INTERFACE_ID(IUnknown, IID_IUnknown);
LX62_INTERFACE_ID(IClassFactory, IID_IClassFactory);

// The interface id and the out pointer of a typed pointer, as QueryInterface and
// CoCreateInstance take them: CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p)).
#define IID_PPV_ARGS(pointerToPointer)                                                                       \
    ::lx62::com::iidOf<std::remove_pointer_t<std::remove_reference_t<decltype(*(pointerToPointer))>>>(),     \
        reinterpret_cast<void**>(pointerToPointer)
