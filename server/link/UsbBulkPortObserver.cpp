#include "server/link/UsbBulkPortObserver.h"

#include "server/link/TraceHook.h"

namespace lx62::server {

UsbBulkPortObserver::UsbBulkPortObserver(std::unique_ptr<MidiReceiver> receiver)
    : receiver_(std::move(receiver))
{
    traceHook("UsbBulkPortObserver::UsbBulkPortObserver() Constructor called - useCount: 1\n");
}

UsbBulkPortObserver::~UsbBulkPortObserver() = default;

HRESULT UsbBulkPortObserver::notify(IUsbBulkPort*, uint32_t kind, void* data, void*)
{
    switch (kind) {
    case kUsbNotifyReceived: {
        const auto* received = static_cast<const UsbPortData*>(data);
        if (!received || !received->bytes || !receiver_)
            return E_FAIL;
        receiver_->append(received->bytes, received->count);
        return S_OK;
    }
    case kUsbNotifyWriteDone:
        return S_OK;
    default:
        return E_FAIL;
    }
}

} // namespace lx62::server
