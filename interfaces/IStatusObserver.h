// The client's observer of the device's status, registered on an IModelService.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// The first argument of IStatusObserver::notify.
enum class StatusKind : uint32_t
{
    // first 0; second the 21-bit result the device sent in answer to a store request.
    OperationDone = 0,
    // first the address of three 16-bit text pointers (Boot, Main, Sub; null where the device sent
    // no text), valid only during the call; second 24.
    VersionInfo = 1,
    // first 0; second 1 when a matching device is attached, 0 when none is.
    DevicePresence = 2,
    // first 0; second the device's sample rate in hertz.
    SampleRate = 3,
};

// OperationDone and VersionInfo arrive on the server's receive thread, DevicePresence and SampleRate
// on the driver component's notification threads; each with the model service's lock held. The
// result is ignored.
struct IStatusObserver : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) = 0;
};

inline constexpr IID IID_IStatusObserver = lx62::com::makeGuid("{BED53EDC-5697-4904-BF28-98BB3AA29CA6}");
LX62_INTERFACE_ID(IStatusObserver, IID_IStatusObserver);
