// The LX62's bulk port: writes to the device, synchronously or with a completion report, and
// hands what the device sends to its receiving observers.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "standins/usbbulk/ComObject.h"
#include "standins/usbbulk/ConnectionLease.h"

#include <memory>

namespace lx62::usbbulk {

// Any thread; no state of its own beyond what the connection guards.
class UsbBulkPort final : public ComObject<IUsbBulkPort>
{
public:
    UsbBulkPort(std::shared_ptr<ConnectionLease> lease, uint64_t generation);
    ~UsbBulkPort() override;

    HRESULT STDMETHODCALLTYPE advise(uint32_t mode, IUsbBulkPortObserver* observer) override;
    HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) override;

private:
    std::shared_ptr<ConnectionLease> lease_;
    const uint64_t generation_;
};

} // namespace lx62::usbbulk
