#include "standins/usbbulk/UsbBulk.h"

#include "platform/com/TaskMemory.h"
#include "standins/device/wire/SocketPath.h"
#include "standins/usbbulk/UsbBulkDevice.h"

#include <cstring>
#include <map>
#include <string>

namespace lx62::usbbulk {

UsbDeviceRecord makeDeviceRecord(const DeviceConnection::Status& status)
{
    UsbDeviceRecord record;
    std::memset(&record, 0, sizeof record);
    record.state = status.present ? 1 : 0;
    record.vendorId = status.state.vendorId;
    record.productId = status.state.productId;
    return record;
}

namespace {

// The roots of one process share one line to the emulator, as every client of the driver shares
// the one device: however many device memories a host holds, one socket, one reading thread and one
// notifying thread carry the device's messages to all of them. Null when it cannot be set up.
std::shared_ptr<ConnectionLease> sharedLease(std::chrono::milliseconds firstContact)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<ConnectionLease>> leases; // by socket path
    const std::string path = device::wire::deviceSocketPath();
    std::lock_guard<std::mutex> guard(mutex);
    std::weak_ptr<ConnectionLease>& shared = leases[path];
    if (std::shared_ptr<ConnectionLease> lease = shared.lock())
        return lease;
    std::shared_ptr<DeviceConnection> connection = DeviceConnection::start(path, firstContact);
    if (!connection)
        return nullptr;
    auto lease = std::make_shared<ConnectionLease>(std::move(connection));
    shared = lease;
    return lease;
}

} // namespace

lx62::com::ComPtr<UsbBulk> UsbBulk::create()
{
    std::shared_ptr<ConnectionLease> lease = sharedLease(kFirstContact);
    return lease ? lx62::com::make<UsbBulk>(std::move(lease)) : nullptr;
}

UsbBulk::~UsbBulk()
{
    lease_->connection().hub().removeOwner(this);
}

HRESULT STDMETHODCALLTYPE UsbBulk::enumerate(UsbDeviceList* list)
{
    if (!list)
        return E_POINTER;
    list->count = 0;
    list->items = nullptr;
    const DeviceConnection::Status status = lease_->connection().status();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        listed_.reset();
        if (status.present)
            listed_ = status;
    }
    if (!status.present)
        return status.reachable ? S_OK : S_FALSE;
    lx62::com::TaskMemory<UsbDeviceRecord> items(
        static_cast<UsbDeviceRecord*>(CoTaskMemAlloc(sizeof(UsbDeviceRecord))));
    if (!items)
        return E_OUTOFMEMORY;
    *items.get() = makeDeviceRecord(status);
    list->count = 1;
    list->items = items.release(); // the caller frees it
    return S_OK;
}

HRESULT STDMETHODCALLTYPE UsbBulk::openDevice(uint32_t index, IUsbBulkDevice** device)
{
    if (!device)
        return E_POINTER;
    *device = nullptr;
    std::optional<DeviceConnection::Status> listed;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        listed = listed_;
    }
    if (!listed || index != 0 || !lease_->connection().isCurrent(listed->generation))
        return E_INVALIDARG;
    const lx62::com::ComPtr<UsbBulkDevice> opened =
        lx62::com::make<UsbBulkDevice>(lease_, listed->generation, makeDeviceRecord(*listed));
    if (!opened)
        return E_OUTOFMEMORY;
    *device = lx62::com::ComPtr<IUsbBulkDevice>(opened).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE UsbBulk::advise(uint32_t on, IUsbBulkObserver* observer)
{
    if (!observer)
        return E_POINTER;
    ObserverHub& hub = lease_->connection().hub();
    if (on == kUsbAdviseAdd) {
        hub.add(ObserverRole::DeviceList, this, 0, observer);
        return S_OK;
    }
    if (on == kUsbAdviseRemove)
        return hub.remove(this, observer) ? S_OK : E_INVALIDARG;
    return E_INVALIDARG;
}

} // namespace lx62::usbbulk
