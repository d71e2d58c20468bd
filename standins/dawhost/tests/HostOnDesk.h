// A fixture for tests of lx62-dawhost on the device emulator and a real X server, run on two desks:
// without a window manager and with openbox on the same private Xvfb, a person's pointer and keys
// through XTest. Included last: it brings Xlib, whose macros would break the test framework's
// headers.
#pragma once

#include "standins/dawhost/tests/HostOnDevice.h"
#include "testsupport/PrivateXServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "testsupport/WindowManager.h"
#include "testsupport/XTestPerson.h"

namespace lx62::dawhost::testing {

enum class Desk
{
    kBare,
    kOpenbox
};

// The name of a case on that desk.
inline std::string deskName(const ::testing::TestParamInfo<Desk>& info)
{
    return info.param == Desk::kOpenbox ? "openbox" : "no_window_manager";
}

class HostOnDeskTest : public HostOnDeviceTest, public ::testing::WithParamInterface<Desk>
{
protected:
    explicit HostOnDeskTest(std::string tag) : HostOnDeviceTest(std::move(tag)) {}

    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server has no XTest";
        HostOnDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (underOpenbox()) {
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

    bool underOpenbox() const { return GetParam() == Desk::kOpenbox; }

    // The header of a host window that holds an editor, above the plug-in's view.
    static constexpr int kEditorHeader = 26;
    // Until the host window has grown from its header to hold the plug-in's view (and moved, when
    // it would not fit the screen so); false after 10 s.
    bool waitUntilEditorAttached(::Window window)
    {
        for (int tries = 0; tries < 500; ++tries) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(person.display(), window, &attributes) && attributes.height > kEditorHeader) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    lx62::xtest::Person person;
    lx62::xtest::WindowManager windowManager;
};

} // namespace lx62::dawhost::testing
