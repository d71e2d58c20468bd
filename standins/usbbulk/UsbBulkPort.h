// The LX62's bulk port: writes to the device, synchronously or with a completion report, and
// hands what the device sends to its receiving observers.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "standins/usbbulk/ConnectionLease.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <memory>

namespace lx62::usbbulk {

// Any thread; no state of its own beyond what the connection guards.
class UsbBulkPort final : public lx62::com::ComObject<IUsbBulkPort>
{
public:
    UsbBulkPort(std::shared_ptr<ConnectionLease> lease, uint64_t generation);

    HRESULT STDMETHODCALLTYPE advise(uint32_t mode, IUsbBulkPortObserver* observer) override;
    HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) override;

private:
    ~UsbBulkPort() override;

    std::shared_ptr<ConnectionLease> lease_;
    const uint64_t generation_;
    CountedObject counted_;
};

} // namespace lx62::usbbulk
