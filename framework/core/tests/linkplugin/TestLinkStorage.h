// The device-linked test plug-in's storage: the test gain parameters mapped onto channel
// parameters of the device.
#pragma once

#include "framework/core/parameters/ZK2XParameterStorage.h"

namespace testlink {

// Device ids of the map: gain on ChSendMixBus1Level, polarity on ChPhaseOnf, bypass on the
// combined switch (never written to the device).
inline constexpr uint16_t kGainDeviceId = 12;
inline constexpr uint16_t kPolarityDeviceId = 2;
inline constexpr uint16_t kBypassDeviceId = 102;
// Channel parameters lie below 101; the bypass is the plug-in's own switch.
inline constexpr ZDeviceLinkRules kDeviceLinkRules{.bound = 101, .combinedSwitch = kBypassDeviceId};
inline constexpr int32_t kEffectNumber = 1;
// The device's meter readings are 13-bit.
inline constexpr float kMeterMaximum = 8191.0f;

// Threads as ZK2XParameterStorage.
class TestLinkStorage : public ZK2XParameterStorage
{
public:
    TestLinkStorage();

    int32_t getEffectType() const override { return kEffectNumber; }
    // Meter i reads the device's meter value i.
    int16_t meterDeviceIndex(int32_t meter) const override;
};

} // namespace testlink
