// The server's connection to the device through the driver's USB bulk component: finds the device
// by its USB ids, opens its first usable port and follows arrival, removal and state changes.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/kernel/CriticalSection.h"
#include "server/link/DeviceStatusSink.h"
#include "server/link/MidiReceiver.h"

#include <memory>

namespace lx62::server {

class UsbBulkObserver;
class UsbBulkDevObserver;
class UsbBulkPortObserver;

// Threads: openDevice() and closeDevice() on client threads (serialised by the open lock);
// isPresent(), device(), port() and sampleRate() from any thread, including the component's
// notification threads. The device lock guards the held device and port; no call into the
// component is made under it.
class UsbDeviceLink
{
public:
    // Creates the component (CLSID_UsbBulk, in process) and starts following the device list. The
    // receiver gets every byte the open port receives; status gets presence and sample rate.
    UsbDeviceLink(std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status);
    // The same over a component the caller created; null stands for a missing component.
    UsbDeviceLink(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status);
    ~UsbDeviceLink();
    UsbDeviceLink(const UsbDeviceLink&) = delete;
    UsbDeviceLink& operator=(const UsbDeviceLink&) = delete;

    // Closes what is open, then opens the first matching device that has a port that opens. True
    // when a port is held.
    bool openDevice();
    // Releases port and device; arrival is still reported.
    void closeDevice();
    // True when a matching device is attached; opens nothing.
    bool isPresent();
    // True when a device is held that the component no longer serves (it was unplugged or lost,
    // whether or not it is back since: a device object belongs to one arrival).
    bool heldDeviceGone();
    // Ends the reports to the status sink; a report in progress ends first. Not from a report.
    void stopReporting();

    bool hasComponent() const { return static_cast<bool>(root_); }
    lx62::com::ComPtr<IUsbBulkDevice> device();
    lx62::com::ComPtr<IUsbBulkPort> port();
    // Word 1 of the open device's information; false without a device or when it cannot be read.
    bool sampleRate(uint32_t& hertz);

private:
    void attach(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status);
    void releaseDevice();

    bool comInitialised_ = false;
    bool reportingStopped_ = false; // owner's thread only
    lx62::com::ComPtr<IUsbBulk> root_;
    lx62::kernel::CriticalSection openLock_;
    lx62::kernel::CriticalSection deviceLock_;
    lx62::com::ComPtr<IUsbBulkDevice> device_;
    lx62::com::ComPtr<IUsbBulkPort> port_;
    lx62::com::ComPtr<UsbBulkPortObserver> portObserver_;
    lx62::com::ComPtr<UsbBulkDevObserver> devObserver_;
    lx62::com::ComPtr<UsbBulkObserver> bulkObserver_;
};

} // namespace lx62::server
