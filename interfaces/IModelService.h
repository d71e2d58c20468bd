// The device side of the Parmlink component: commands to the device, opening and closing it, its
// sample rate and presence, and the meter and status observers. Obtained by QueryInterface on the
// component's ILXParmlink; its IUnknown methods are the component's.
#pragma once

#include "interfaces/IMeterObserver.h"
#include "interfaces/IStatusObserver.h"
#include "interfaces/ModelCommand.h"
#include "platform/com/Com.h"

#include <cstdint>

// Every method runs on the caller's thread; any thread may call.
struct IModelService : IUnknown
{
    // The lists hold plain pointers: no reference is taken. Remove an observer before it goes;
    // removing is safe from inside its own notify.
    virtual HRESULT STDMETHODCALLTYPE addMeterObserver(IMeterObserver* observer) = 0;
    // Removes every listing of the observer; S_OK whether or not it was listed.
    virtual HRESULT STDMETHODCALLTYPE removeMeterObserver(IMeterObserver* observer) = 0;
    // Waits until earlier commands are on their way, then sends MeterStop at once. E_FAIL while the
    // device is not open or when the message could not be written.
    virtual HRESULT STDMETHODCALLTYPE stopMeters() = 0;
    virtual HRESULT STDMETHODCALLTYPE startMeters() = 0;
    // HostMode (the mode in `length`) is sent at once after earlier commands; every other command is
    // queued. E_FAIL while the device is not open, or for a command that cannot be sent (such as a
    // bulk write larger than one bulk dump carries).
    virtual HRESULT STDMETHODCALLTYPE sendCommand(ModelCommand type, const void* data, uint32_t length) = 0;
    virtual HRESULT STDMETHODCALLTYPE addStatusObserver(IStatusObserver* observer) = 0;
    virtual HRESULT STDMETHODCALLTYPE removeStatusObserver(IStatusObserver* observer) = 0;
    // Opens the first matching device; S_OK or E_FAIL. Each open starts a new session: nothing
    // queued before it reaches the device. The session ends with close, and when the open device
    // goes away (before DevicePresence 0 is reported).
    virtual HRESULT STDMETHODCALLTYPE open() = 0;
    // Closes the device; commands answer E_FAIL until the next open. E_FAIL without a driver link.
    virtual HRESULT STDMETHODCALLTYPE close() = 0;
    // E_POINTER for null; E_FAIL without an open device or when it cannot be read.
    virtual HRESULT STDMETHODCALLTYPE getSampleRate(int32_t* hertz) = 0;
    // S_OK when a matching device is attached, S_FALSE when not (or no driver component).
    virtual HRESULT STDMETHODCALLTYPE isDevicePresent() = 0;

protected:
    // Never called by clients: the component goes with its last reference.
    virtual ~IModelService() = default;

public:
    // As sendCommand, queued; with `batch` the output is held back until a command without it.
    // An accepted StoreRequest1 clears the component's modified flag.
    virtual HRESULT STDMETHODCALLTYPE queueCommand(ModelCommand type, const void* data, uint32_t length,
                                                   bool batch) = 0;
};

inline constexpr IID IID_IModelService = lx62::com::makeGuid("{5EDE797F-A11C-472B-B250-120504EF929F}");
LX62_INTERFACE_ID(IModelService, IID_IModelService);
