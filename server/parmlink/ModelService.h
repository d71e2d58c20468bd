// The device side of the Parmlink component: the USB link with its receive thread, the command send
// thread while the device is open, and the meter and status observer lists.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "interfaces/IUsbBulk.h"
#include "platform/com/ComPtr.h"
#include "platform/kernel/CriticalSection.h"
#include "server/parmlink/ObserverList.h"
#include "server/parmlink/OwnedObject.h"
#include "server/receive/DeviceDumps.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace lx62::server {

class CmdSendThread;
class MeterObserver;
class MidiReceiveThread;
class StatusObserver;
class UsbDeviceLink;

// Part of the Parmlink object, which is its owner for IUnknown. Threads: every IModelService method
// on the caller's thread, any thread; the fan-outs on the receive thread and the driver's threads.
// `lock_` (re-entrant) guards the two observer lists and is held while the fan-outs notify.
// `sessionLock_` serialises open and close; `sendThreadLock_` guards the send-thread pointer and
// its session's number, which callers copy and use without it.
class ModelService final : public OwnedObject<IModelService>
{
public:
    // Creates the fan-outs and the link, which starts the receive thread. `component`: nothing to
    // create the driver component through COM, else the component to use (null: not installed).
    // Dump requests and the device's dumps go through `dumps`, the image's side.
    ModelService(ILXParmlink& parmlink, DeviceDumps& dumps, std::optional<IUsbBulk*> component);

    HRESULT STDMETHODCALLTYPE addMeterObserver(IMeterObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeMeterObserver(IMeterObserver* observer) override;
    HRESULT STDMETHODCALLTYPE stopMeters() override;
    HRESULT STDMETHODCALLTYPE startMeters() override;
    HRESULT STDMETHODCALLTYPE sendCommand(ModelCommand type, const void* data, uint32_t length) override;
    HRESULT STDMETHODCALLTYPE addStatusObserver(IStatusObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeStatusObserver(IStatusObserver* observer) override;
    HRESULT STDMETHODCALLTYPE open() override;
    HRESULT STDMETHODCALLTYPE close() override;
    HRESULT STDMETHODCALLTYPE getSampleRate(int32_t* hertz) override;
    HRESULT STDMETHODCALLTYPE isDevicePresent() override;
    HRESULT STDMETHODCALLTYPE queueCommand(ModelCommand type, const void* data, uint32_t length,
                                           bool batch) override;

    // Waits until everything queued has been handed over, then writes the command at once. S_OK
    // when it went out.
    HRESULT sendNow(ModelCommand type, const void* data, uint32_t length);

    // The fan-outs' work, under the lock.
    void notifyMeters(const int32_t* values, uint32_t count);
    void notifyStatus(uint32_t kind, uintptr_t first, uint32_t second);
    // The open device went away (the driver's notification thread): the session ends as a close
    // would end it, so that commands fail until the client opens the device again.
    void openDeviceLost();
    // A session is open: opened and neither closed nor lost since.
    bool isOpen();

    // Reads one value of the device for the image: a parameter request, then a version request
    // whose reply tells the read was answered (a reply the clients do not hear). S_OK when queued.
    HRESULT queueValueRead(uint16_t param, uint16_t element);

private:
    ~ModelService() override;

    // The open session's send thread (null when none is open) and its number.
    struct OpenSession
    {
        std::shared_ptr<CmdSendThread> thread;
        uint32_t number = 0;
    };
    OpenSession openSession();
    std::shared_ptr<CmdSendThread> sendThread() { return openSession().thread; }
    // Ends the current session: the send thread stops and goes with what it still holds.
    void endSession();

    ILXParmlink& parmlink_;
    DeviceDumps& dumps_;
    lx62::kernel::CriticalSection lock_;
    ObserverList<IMeterObserver, false> meterObservers_;
    ObserverList<IStatusObserver, false> statusObservers_;
    lx62::com::ComPtr<MeterObserver> meterObserver_;
    lx62::com::ComPtr<StatusObserver> statusObserver_;
    MidiReceiveThread* receiveThread_ = nullptr; // owned by the link's port observer
    std::unique_ptr<UsbDeviceLink> link_;
    std::mutex sessionLock_;
    std::mutex sendThreadLock_;
    std::shared_ptr<CmdSendThread> sendThread_;
    uint32_t sessionNumber_ = 0; // the last session opened; under both locks to change
};

} // namespace lx62::server
