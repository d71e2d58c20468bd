// The extension gives the device its initial scene (the defaults) once the device has answered, so
// a value a test sets on the device before that scene has arrived is lost to it. A mark set on the
// device before the host starts, unlike the default, shows when the scene has arrived: the device
// holds the default again.
#pragma once

#include "standins/device/tests/DeviceProcess.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace lx62::dawhost::testing {

class InitialSceneMark
{
public:
    // Sets the mark; the emulator starts with the default values.
    explicit InitialSceneMark(const lx62::device::testing::DeviceProcess& device)
        : device_(device), default_(device.value(kParam, kElement))
    {
        device.mustControl("set " + std::to_string(kParam) + " " + std::to_string(kElement) + " " +
                           std::to_string(default_ == 1 ? 2 : 1));
    }

    // True once the device holds the default again (the scene and whatever was sent before it
    // have arrived).
    bool waitUntilArrived(std::chrono::milliseconds patience = std::chrono::seconds(30)) const
    {
        return device_.waitForValue(kParam, kElement, default_, patience);
    }

private:
    // Input 6's reverb send.
    static constexpr uint16_t kParam = 14;
    static constexpr uint16_t kElement = 5;

    const lx62::device::testing::DeviceProcess& device_;
    int32_t default_;
};

} // namespace lx62::dawhost::testing
