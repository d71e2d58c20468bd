// The model service's fan-out of device status to its clients' status observers: operation
// results and version replies from the receive path, presence and sample rate from the USB link.
#pragma once

#include "interfaces/IStatusObserver.h"
#include "server/link/DeviceStatusSink.h"
#include "server/parmlink/OwnedObject.h"

namespace lx62::server {

class ModelService;

// notify() on the receive thread; the DeviceStatusSink calls on the driver's notification threads.
// Part of the model service, its owner.
class StatusObserver final : public OwnedObject<IStatusObserver>, public DeviceStatusSink
{
public:
    // Part of `owner`.
    explicit StatusObserver(ModelService* owner);

    // E_FAIL without a model service.
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override;

    void devicePresenceChanged(bool present) override;
    void sampleRateChanged(uint32_t hertz) override;
    void openDeviceLost() override;

private:
    ModelService* owner_;
};

} // namespace lx62::server
