#include "server/link/UsbDeviceLink.h"

#include "interfaces/LX62DeviceIds.h"
#include "server/link/UsbBulkDevObserver.h"
#include "server/link/UsbBulkObserver.h"
#include "server/link/UsbBulkPortObserver.h"

#include <mutex>

namespace lx62::server {

using lx62::com::ComPtr;
using lx62::kernel::CriticalSection;

namespace {

// The component's list, freed when it goes.
class DeviceList
{
public:
    explicit DeviceList(IUsbBulk& root) { ok_ = root.enumerate(&list_) >= 0; }
    ~DeviceList() { CoTaskMemFree(list_.items); }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    bool ok() const { return ok_; }
    uint32_t count() const { return list_.items ? list_.count : 0; }
    bool matches(uint32_t index) const
    {
        return isLx62UsbDevice(list_.items[index].vendorId, list_.items[index].productId);
    }

private:
    UsbDeviceList list_{0, nullptr};
    bool ok_ = false;
};

IUsbBulk* createComponent()
{
    IUsbBulk* first = nullptr;
    if (FAILED(CoCreateInstance(CLSID_UsbBulk, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IUsbBulk, reinterpret_cast<void**>(&first))) ||
        !first)
        return nullptr;
    IUsbBulk* root = nullptr;
    if (FAILED(first->QueryInterface(IID_IUsbBulk, reinterpret_cast<void**>(&root))))
        root = nullptr;
    first->Release();
    return root;
}

} // namespace

UsbDeviceLink::UsbDeviceLink(std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    IUsbBulk* root = createComponent();
    attach(root, std::move(receiver), status);
    if (root)
        root->Release();
}

UsbDeviceLink::UsbDeviceLink(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    attach(root, std::move(receiver), status);
}

void UsbDeviceLink::attach(IUsbBulk* root, std::unique_ptr<MidiReceiver> receiver, DeviceStatusSink* status)
{
    portObserver_ = new UsbBulkPortObserver(std::move(receiver));
    devObserver_ = new UsbBulkDevObserver(status, this);
    bulkObserver_ = new UsbBulkObserver(status, this);
    root_ = ComPtr<IUsbBulk>(root);
    if (root_)
        root_->advise(kUsbAdviseAdd, bulkObserver_);
}

UsbDeviceLink::~UsbDeviceLink()
{
    releaseDevice();
    if (root_) {
        root_->advise(kUsbAdviseRemove, bulkObserver_);
        root_.reset();
    }
    if (comInitialised_)
        CoUninitialize();
    bulkObserver_->detach();
    devObserver_->detach();
    bulkObserver_->Release();
    devObserver_->Release();
    portObserver_->Release();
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
        port->advise(kUsbPortAdviseRemove, portObserver_);
    if (device)
        device->advise(kUsbAdviseRemove, devObserver_);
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
        port->advise(kUsbPortAdviseReceive, portObserver_);
        {
            std::lock_guard<CriticalSection> guard(deviceLock_);
            port_ = port;
            device_ = device;
        }
        device->advise(kUsbAdviseAdd, devObserver_);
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
