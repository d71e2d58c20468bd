// A fixture for tests that run lx62-dawhost against the device emulator: the host's servers
// registered and the emulator listening on a socket and hand-over names of the test's own.
#pragma once

#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <csignal>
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

// The same with a driven host, ended at the test's end whatever the test left running.
class DrivenHostOnDeviceTest : public HostOnDeviceTest
{
protected:
    using HostOnDeviceTest::HostOnDeviceTest;

    void TearDown() override
    {
        if (host.process().pid() > 0) {
            ::kill(host.process().pid(), SIGTERM);
            host.process().waitForExit(30000);
        }
        HostOnDeviceTest::TearDown();
    }

    DrivenHost host;
};

} // namespace lx62::dawhost::testing
