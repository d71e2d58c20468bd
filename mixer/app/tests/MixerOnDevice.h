#pragma once
// The mixer on the device emulator through the real device-memory and USB bulk components: both
// servers registered for the suite, and per test an emulator on a socket and hand-over names of the
// test's own. The fixtures derive from this and add their windows.
#include "platform/com/ComApi.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

class MixerOnDevice : public testing::Test
{
protected:
    explicit MixerOnDevice(std::string tag) : tag_(std::move(tag)) {}

    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        CoInitialize(nullptr);
    }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override
    {
        const std::string socket = lx62::device::testing::testSocketPath(tag_);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(tag_).c_str(), 1);
        ASSERT_TRUE(device.start(socket));
    }

    lx62::device::testing::DeviceProcess device;

private:
    std::string tag_;
};
