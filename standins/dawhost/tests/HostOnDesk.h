// A fixture for tests of a person at lx62-dawhost's windows on a real X server, through XTest:
// the host's servers and the emulator (HostOnDeviceTest), in two worlds, without and with a window
// manager (openbox on the same private X server). Include it last: Xlib's macros would break the
// test framework's headers.
#pragma once

#include "standins/dawhost/tests/HostOnDevice.h"
#include "testsupport/PrivateXServer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "testsupport/WindowManager.h"
#include "testsupport/XTestPerson.h"

namespace lx62::dawhost::testing {

enum class Desk
{
    kBare,
    kOpenbox
};

// The world's name in a test's name.
inline std::string worldName(const ::testing::TestParamInfo<Desk>& info)
{
    return info.param == Desk::kOpenbox ? "openbox" : "no_window_manager";
}

class HostOnDesk : public HostOnDeviceTest, public ::testing::WithParamInterface<Desk>
{
protected:
    explicit HostOnDesk(std::string tag) : HostOnDeviceTest(std::move(tag)) {}

    // Skips without an X server; the window manager runs in its world.
    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server has no XTest";
        HostOnDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (GetParam() == Desk::kOpenbox) {
            std::string error;
            ASSERT_TRUE(windowManager.start(person.display(), error)) << error;
        }
    }

    // After the host has ended.
    void TearDown() override
    {
        windowManager.stop();
        HostOnDeviceTest::TearDown();
    }

    lx62::xtest::Person person;
    lx62::xtest::WindowManager windowManager;
};

} // namespace lx62::dawhost::testing
