// The port's receiving observer: hands received bytes to the receive path, which it owns.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "server/link/MidiReceiver.h"

#include <memory>

namespace lx62::server {

// notify() on the component's notification thread; the receiver lives as long as the observer.
class UsbBulkPortObserver final : public lx62::com::ComObject<IUsbBulkPortObserver>
{
public:
    explicit UsbBulkPortObserver(std::unique_ptr<MidiReceiver> receiver);

    HRESULT STDMETHODCALLTYPE notify(IUsbBulkPort* source, uint32_t kind, void* data, void* extra) override;

private:
    ~UsbBulkPortObserver() override;

    std::unique_ptr<MidiReceiver> receiver_;
};

} // namespace lx62::server
