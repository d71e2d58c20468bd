#include "standins/usbbulk/UsbBulkPort.h"

#include "standins/device/wire/Frame.h"

namespace lx62::usbbulk {

UsbBulkPort::UsbBulkPort(std::shared_ptr<ConnectionLease> lease, uint64_t generation)
    : lease_(std::move(lease)), generation_(generation)
{
}

UsbBulkPort::~UsbBulkPort()
{
    lease_->connection().hub().removeOwner(this);
}

HRESULT STDMETHODCALLTYPE UsbBulkPort::advise(uint32_t mode, IUsbBulkPortObserver* observer)
{
    if (!observer)
        return E_POINTER;
    ObserverHub& hub = lease_->connection().hub();
    switch (mode) {
    case kUsbPortAdviseReceive:
    case kUsbPortAdviseWriteDone:
        hub.add(mode == kUsbPortAdviseReceive ? ObserverRole::Receive : ObserverRole::WriteDone, this,
                generation_, observer, this);
        return S_OK;
    case kUsbPortAdviseRemove:
        return hub.remove(this, observer) ? S_OK : E_INVALIDARG;
    default:
        return E_INVALIDARG;
    }
}

HRESULT STDMETHODCALLTYPE UsbBulkPort::write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie)
{
    if (!bytes || length == 0 || length > wire::kMaxWriteLength)
        return E_INVALIDARG;
    const std::span<const uint8_t> data(bytes, length);
    switch (mode) {
    case kUsbWriteSync:
        return lease_->connection().writeSync(generation_, data);
    case kUsbWriteAsync:
        return lease_->connection().writeAsync(generation_, this, data, cookie, bytes);
    default:
        return E_INVALIDARG;
    }
}

} // namespace lx62::usbbulk
