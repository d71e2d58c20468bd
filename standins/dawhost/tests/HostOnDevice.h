// A fixture for tests that run lx62-dawhost against the device emulator: the host's servers
// registered and the emulator listening on a socket and hand-over names of the test's own.
#pragma once

#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace lx62::dawhost::testing {

class HostOnDeviceTest : public ::testing::Test
{
protected:
    explicit HostOnDeviceTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override
    {
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(tag_).c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath(tag_);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_TRUE(device.start(socket));
    }

    void TearDown() override
    {
        device.stop();
        lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
        lx62::com::unregisterServer(LX62_USBBULK_MODULE);
    }

    // What the device holds of `param` on each of its six inputs.
    std::vector<int> onEveryInput(int param) const
    {
        std::vector<int> values;
        for (int element = 0; element < 6; ++element) {
            values.push_back(std::stoi(
                device.mustControl("get " + std::to_string(param) + " " + std::to_string(element))));
        }
        return values;
    }

    lx62::device::testing::DeviceProcess device;

private:
    std::string tag_;
};

} // namespace lx62::dawhost::testing
