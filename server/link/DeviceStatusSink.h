// Where the USB link reports device presence and sample-rate changes, and the loss of the device it
// has open; the model service implements it and passes the first two to its status observers
// (DevicePresence and SampleRate).
#pragma once

#include <cstdint>

namespace lx62::server {

// Called on the component's notification threads.
class DeviceStatusSink
{
public:
    virtual ~DeviceStatusSink() = default;
    virtual void devicePresenceChanged(bool present) = 0;
    virtual void sampleRateChanged(uint32_t hertz) = 0;
    // The open device is gone (unplugged, or lost by the driver); reported before the presence.
    virtual void openDeviceLost() = 0;
};

} // namespace lx62::server
