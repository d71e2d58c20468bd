#include "standins/usbbulk/UsbBulkDevice.h"

#include "standins/usbbulk/UsbBulkPort.h"

#include <cstring>

namespace lx62::usbbulk {

UsbBulkDevice::UsbBulkDevice(std::shared_ptr<ConnectionLease> lease, uint64_t generation,
                             const UsbDeviceRecord& record)
    : lease_(std::move(lease)), generation_(generation), record_(record)
{
}

UsbBulkDevice::~UsbBulkDevice()
{
    lease_->connection().hub().removeOwner(this);
}

uint32_t STDMETHODCALLTYPE UsbBulkDevice::getPortCount()
{
    return lease_->connection().isCurrent(generation_) ? 1 : 0;
}

HRESULT STDMETHODCALLTYPE UsbBulkDevice::getPort(uint32_t index, IUsbBulkPort** port)
{
    if (!port)
        return E_POINTER;
    *port = nullptr;
    if (index != 0)
        return E_INVALIDARG;
    if (!lease_->connection().isCurrent(generation_))
        return E_FAIL;
    std::lock_guard<std::mutex> guard(mutex_);
    if (!port_) {
        port_ = lx62::com::make<UsbBulkPort>(lease_, generation_);
        if (!port_)
            return E_OUTOFMEMORY;
    }
    return port_.copyTo(port);
}

HRESULT STDMETHODCALLTYPE UsbBulkDevice::getRecord(UsbDeviceRecord* record)
{
    if (!record)
        return E_POINTER;
    *record = record_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE UsbBulkDevice::getInfo(UsbDeviceInfo* info)
{
    if (!info)
        return E_POINTER;
    const DeviceConnection::Status status = lease_->connection().status();
    if (!status.present || status.generation != generation_)
        return E_FAIL;
    std::memset(info, 0, sizeof *info);
    info->state = 1;
    info->sampleRate = status.state.sampleRate;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE UsbBulkDevice::advise(uint32_t on, IUsbBulkDevObserver* observer)
{
    if (!observer)
        return E_POINTER;
    ObserverHub& hub = lease_->connection().hub();
    if (on == kUsbAdviseAdd) {
        hub.add(ObserverRole::Device, this, generation_, observer);
        return S_OK;
    }
    if (on == kUsbAdviseRemove)
        return hub.remove(this, observer) ? S_OK : E_INVALIDARG;
    return E_INVALIDARG;
}

} // namespace lx62::usbbulk
