// The reverb editor window in process: the stand-in brand host with the three real reverb plug-in
// modules, which reach the service object through the service getter, and the device emulator.
// The window opens only in the idle call, and a new reverb type on the device closes it there and
// opens it again through its close notification; a window the person closes stays closed.
#include "extension/tests/DeviceHostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::StandInWindow;

constexpr const char* kReverbTitle = "Korvat LX62 Sonaris";

class ReverbWindowTest : public lx62::extension::testing::DeviceHostFixture
{
protected:
    ReverbWindowTest()
        : DeviceHostFixture("reverbwindow", {LX62_HALL_BUNDLE, LX62_ROOM_BUNDLE, LX62_PLATE_BUNDLE})
    {
    }
    void SetUp() override
    {
        DeviceHostFixture::SetUp();
        ASSERT_NE(nullptr, service->wrappers().at(0)) << "the hall reverb is bound";
        ASSERT_NE(nullptr, service->wrappers().at(1)) << "the room reverb is bound";
    }
    std::vector<IPtr<StandInWindow>> reverbWindows() { return windowsTitled(kReverbTitle); }
};

TEST_F(ReverbWindowTest, ANewReverbTypeClosesTheEditorAndOpensItAgainInIdle)
{
    ASSERT_EQ("0", device.mustControl("get 65 0")) << "the hall reverb";
    service->flags().toggleReverbWindow = true;
    host->idle();
    ASSERT_EQ(1u, reverbWindows().size());
    EXPECT_TRUE(reverbWindows().front()->isShown());
    EXPECT_TRUE(service->isWindowOpen(1));
    IPtr<StandInWindow> first = reverbWindows().front();

    // The device turns to the room reverb; the server reports it on its own thread.
    device.mustControl("set 65 0 1");
    ASSERT_TRUE(idleUntil([&] { return !first->isOpen(); }));
    EXPECT_EQ(255, service->wrappers().at(1)->mark()) << "the room reverb is linked";
    EXPECT_EQ(-1, service->wrappers().at(0)->mark());
    // The close notification asked again; the next idle call opens the editor for the new type.
    ASSERT_TRUE(idleUntil([&] { return reverbWindows().size() == 1; }));
    EXPECT_NE(first.get(), reverbWindows().front().get());
    EXPECT_TRUE(service->isWindowOpen(1));

    // Closed by the person: it stays closed.
    reverbWindows().front()->close();
    EXPECT_FALSE(service->isWindowOpen(1));
    host->idle();
    host->idle();
    EXPECT_TRUE(reverbWindows().empty());
}

} // namespace
