// The client's observer of one device parameter of one element, registered on an ILXParmlink.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// Called on the thread that changed the value (a client's thread for its own writes, the server's
// receive thread for changes from the device), with the server object's lock held. The text is the
// value's display text; it belongs to the server and is freed after the call, so copy what you keep.
// The result is ignored.
struct IMemObserver : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value,
                                             LPCOLESTR text) = 0;
};

inline constexpr IID IID_IMemObserver = lx62::com::makeGuid("{9E0E4F0A-22A5-4829-A00F-5C777A275A15}");
LX62_INTERFACE_ID(IMemObserver, IID_IMemObserver);
