#include "server/link/UsbDeviceLink.h"

#include "interfaces/LX62DeviceIds.h"
#include "platform/com/TaskMemory.h"
#include "server/link/UsbBulkDevObserver.h"
#include "server/link/UsbBulkObserver.h"
#include "server/link/UsbBulkPortObserver.h"

#include <mutex>
#include <new>

namespace lx62::server {

using lx62::com::ComPtr;
using lx62::com::make;
using lx62::com::TaskMemory;
using lx62::kernel::CriticalSection;

namespace {

// The component's list; its items are ours to free.
class DeviceList
{
public:
    explicit DeviceList(IUsbBulk& root)
    {
        UsbDeviceList list{0, nullptr};
        ok_ = root.enumerate(&list) >= 0;
        items_.reset(list.items);
        count_ = items_ ? list.count : 0;
    }

    bool ok() const { return ok_; }
    uint32_t count() const { return count_; }
    bool matches(uint32_t index) const
    {
        return isLx62UsbDevice(items_.get()[index].vendorId, items_.get()[index].productId);
    }

private:
    TaskMemory<UsbDeviceRecord> items_;
    uint32_t count_ = 0;
    bool ok_ = false;
};

ComPtr<IUsbBulk> createComponent()
{
    ComPtr<IUsbBulk> first;
    if (FAILED(CoCreateInstance(CLSID_UsbBulk, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IUsbBulk, first.putVoid())) ||
        !first)
        return nullptr;
    ComPtr<IUsbBulk> root;
    if (FAILED(first.as(root)))
        return nullptr;
    return root;
}

} // namespace

UsbDeviceLink::UsbDeviceLink(std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    attach(createComponent().get(), std::move(receiver), status);
}

UsbDeviceLink::UsbDeviceLink(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    attach(root, std::move(receiver), status);
}

void UsbDeviceLink::attach(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    portObserver_ = make<UsbBulkPortObserver>(std::move(receiver));
    devObserver_ = make<UsbBulkDevObserver>(status, this);
    bulkObserver_ = make<UsbBulkObserver>(status, this);
    if (!portObserver_ || !devObserver_ || !bulkObserver_)
        throw std::bad_alloc();
    root_ = ComPtr<IUsbBulk>(root);
    if (root_)
        root_->advise(kUsbAdviseAdd, bulkObserver_.get());
}

UsbDeviceLink::~UsbDeviceLink()
{
    stopReporting();
    releaseDevice();
    root_.reset();
    if (comInitialised_)
        CoUninitialize();
}

void UsbDeviceLink::stopReporting()
{
    if (root_ && !reportingStopped_)
        root_->advise(kUsbAdviseRemove, bulkObserver_.get());
    reportingStopped_ = true;
    // The component may still hold the observers: they must not reach this link any more.
    bulkObserver_->detach();
    devObserver_->detach();
}

void UsbDeviceLink::releaseDevice()
{
    ComPtr<IUsbBulkPort> port;
    ComPtr<IUsbBulkDevice> device;
    {
        std::lock_guard<CriticalSection> guard(deviceLock_);
        port.swap(port_);
        device.swap(device_);
    }
    if (port)
        port->advise(kUsbPortAdviseRemove, portObserver_.get());
    if (device)
        device->advise(kUsbAdviseRemove, devObserver_.get());
}

bool UsbDeviceLink::openDevice()
{
    std::lock_guard<CriticalSection> open(openLock_);
    releaseDevice();
    if (!root_)
        return false;
    DeviceList list(*root_.get());
    if (!list.ok())
        return false;
    for (uint32_t index = 0; index < list.count(); ++index) {
        if (!list.matches(index))
            continue;
        ComPtr<IUsbBulkDevice> device;
        if (FAILED(root_->openDevice(index, device.put())) || !device)
            return false;
        const uint32_t portCount = device->getPortCount();
        ComPtr<IUsbBulkPort> port;
        for (uint32_t portIndex = 0; portIndex < portCount && !port; ++portIndex) {
            if (FAILED(device->getPort(portIndex, port.put())))
                port.reset();
        }
        if (!port)
            continue; // a device without a usable port is passed over
        port->advise(kUsbPortAdviseReceive, portObserver_.get());
        {
            std::lock_guard<CriticalSection> guard(deviceLock_);
            port_ = port;
            device_ = device;
        }
        device->advise(kUsbAdviseAdd, devObserver_.get());
        return true;
    }
    return false;
}

void UsbDeviceLink::closeDevice()
{
    std::lock_guard<CriticalSection> open(openLock_);
    releaseDevice();
}

bool UsbDeviceLink::isPresent()
{
    if (!root_)
        return false;
    DeviceList list(*root_.get());
    if (!list.ok())
        return false;
    for (uint32_t index = 0; index < list.count(); ++index) {
        if (list.matches(index))
            return true;
    }
    return false;
}

bool UsbDeviceLink::heldDeviceGone()
{
    const ComPtr<IUsbBulkDevice> held = device();
    UsbDeviceInfo info{};
    return held && FAILED(held->getInfo(&info));
}

ComPtr<IUsbBulkDevice> UsbDeviceLink::device()
{
    std::lock_guard<CriticalSection> guard(deviceLock_);
    return device_;
}

ComPtr<IUsbBulkPort> UsbDeviceLink::port()
{
    std::lock_guard<CriticalSection> guard(deviceLock_);
    return port_;
}

bool UsbDeviceLink::sampleRate(uint32_t& hertz)
{
    ComPtr<IUsbBulkDevice> held = device();
    if (!held)
        return false;
    UsbDeviceInfo info{};
    if (FAILED(held->getInfo(&info)))
        return false;
    hertz = info.sampleRate;
    return true;
}

} // namespace lx62::server
