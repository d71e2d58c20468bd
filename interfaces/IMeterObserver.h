// The client's observer of the device's meter values, registered on an IModelService.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// Called on the server's receive thread, once per meter message, with the model service's lock
// held. Each value is a 21-bit reading; the array belongs to the server and is freed after the
// call. The result is ignored.
struct IMeterObserver : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) = 0;
};

inline constexpr IID IID_IMeterObserver = lx62::com::makeGuid("{7F6C9525-F9CC-4857-B23D-B2816EC6B83D}");
LX62_INTERFACE_ID(IMeterObserver, IID_IMeterObserver);
