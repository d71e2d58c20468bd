// The amp editors' level strips on the emulated device, in both hosts: input 1 plays a steady
// -20 dB into the guitar unit inserted on it, running the lead model. The input strips show that
// level and the output strips the level the emulated amp puts out from it (the levels it last
// reported), in the stand-in VST3 host linked to the device and in the brand host's editor window
// of the amp insert.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "plugins/guitaramp/dsp/AmpDisplayConverters.h"
#include "plugins/guitaramp/tests/VintoraPictures.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/TestFolders.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lx62::artgen::test::PngImage;
using lx62::dawhost::testing::DrivenHost;
using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;
using VintoraTest::kLeadStrips;
using VintoraTest::Point;

constexpr int kStepMs = 30000;
// Device ids: the amp insert of an input before its fader, the amp model.
constexpr int kAmpInsertPre = 175;
constexpr int kAmpType = 102;
constexpr int kLeadModel = 2;
// -20 dB on the device's meter scale.
constexpr int32_t kInputReading = 6122;
// The brand host's version picks this window template: a header 26 pixels high, the editor below.
constexpr const char* kWindow = "ZelvaneVstEditor55";
constexpr int kEditorTop = 26;

class VintoraLevelStrips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("vintorastrips").c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath("vintorastrips");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_TRUE(device.start(socket));
        device.mustControl("input 0 -20");
        folder = lx62::testing::screenshotFolder() / "vintora-strips";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        device.stop();
        lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
        lx62::com::unregisterServer(LX62_USBBULK_MODULE);
    }

    // The amp on input 1, running the lead.
    void insertTheLead()
    {
        device.mustControl("set " + std::to_string(kAmpInsertPre) + " 0 1");
        device.mustControl("set " + std::to_string(kAmpType) + " 0 " + std::to_string(kLeadModel));
    }

    // The guitar unit's levels in the emulator's last meter report.
    std::array<int32_t, 4> lastAmpLevels() const
    {
        const std::string status = device.mustControl("status");
        const size_t at = status.find("amp-levels ");
        std::array<int32_t, 4> levels{-1, -1, -1, -1};
        if (at == std::string::npos) {
            ADD_FAILURE() << "no amp levels in the status:\n" << status;
            return levels;
        }
        std::istringstream line(status.substr(at + 11));
        for (int32_t& level : levels) {
            line >> level;
        }
        return levels;
    }

    // Each strip at its level's step on the amp meters' 34-step scale: a frame per step.
    void expectStrips(const PngImage& picture, int top, const std::array<int32_t, 4>& levels) const
    {
        const PngImage strip(std::string(LX62_GUITARAMP_ART_DIR) + "/lx_lmt.png");
        ASSERT_TRUE(picture.ok() && strip.ok());
        const auto pixelAt = [&picture](int x, int y) { return picture.pixel(x, y); };
        for (size_t meter = 0; meter < levels.size(); ++meter) {
            const int step = AmpDsp::meterValueToStep34(static_cast<uint16_t>(levels[meter]));
            const Point at{kLeadStrips[meter].x, kLeadStrips[meter].y + top};
            EXPECT_EQ(VintoraTest::shownFrame(pixelAt, at, strip, VintoraTest::kStripWidth,
                                              VintoraTest::kStripHeight),
                      std::min(34, 35 * step / 34))
                << "strip " << meter << " at level " << levels[meter];
        }
    }

    // What the emulator reported: the input, and an output of its own.
    void expectTheAmpPlayed(const std::array<int32_t, 4>& levels) const
    {
        EXPECT_EQ(levels[0], kInputReading);
        EXPECT_EQ(levels[1], kInputReading);
        EXPECT_GT(levels[2], 0);
        EXPECT_NE(levels[2], kInputReading) << "the lead's settings shape its output";
        EXPECT_EQ(levels[3], levels[2]);
    }

    DeviceProcess device;
    std::filesystem::path folder;
};

TEST_F(VintoraLevelStrips, FollowTheEmulatedAmpInTheStandInHostLinkedToTheDevice)
{
    insertTheLead();
    const std::string png = (folder / "vst3host-lead.png").string();
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_VST3HOST_PROGRAM, {"edit", LX62_VINTORA_LEAD_BUNDLE, "--link", "0",
                                                   "--seconds", "3", "--png", png}));
    std::vector<std::string> lines;
    ASSERT_TRUE(host.waitForLine("wrote " + png, lines, kStepMs)) << joinedLines(lines);
    const std::array<int32_t, 4> levels = lastAmpLevels();
    EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1));
    expectTheAmpPlayed(levels);
    expectStrips(PngImage(png), 0, levels);
}

TEST_F(VintoraLevelStrips, FollowTheEmulatedAmpInTheBrandHostsInsertEditor)
{
    std::vector<std::string> args = {"-u", "DISPLAY", LX62_DAWHOST_PROGRAM, "--follow"};
    for (const char* bundle : {LX62_VINTORA_LEAD_BUNDLE, LX62_VINTORA_CRUNCH_BUNDLE,
                               LX62_VINTORA_CLEAN_BUNDLE, LX62_VINTORA_DRIVE_BUNDLE}) {
        args.insert(args.end(), {"--effect-module", bundle});
    }
    args.insert(args.end(),
                {"--channel", "LX62 Input 1", "--run-for", "0", "--steps-from-input", LX62_EXTENSION_MODULE});
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    DrivenHost host;
    ASSERT_TRUE(host.start("/usr/bin/env", args));
    const auto expectLine = [&](const std::string& wanted) {
        ASSERT_TRUE(host.waitFor(wanted, 1, kStepMs)) << wanted << "\n" << host.log();
    };
    // The extension takes the device over first (its scene has reached the device); then the
    // device puts the lead on input 1, and the person opens its editor once the pane shows it.
    expectLine(lx62::dawhost::testing::kPaneMade);
    ASSERT_TRUE(mark.waitUntilArrived()) << host.log();
    insertTheLead();
    ASSERT_TRUE(host.showsValue("Audio 1", "effectType", kLeadModel + 1, kStepMs)) << host.log();
    ASSERT_TRUE(host.step({"--set-at", "0", "Audio 1", "editInsert", "1"}));
    expectLine(std::string("view editor of ") + kWindow + " attached");
    // The editor asks for the meters as it opens; the picture comes once some reports came in.
    ASSERT_TRUE(host.step({"--png-at", "2000", folder.string()}));
    const std::string png = (folder / kWindow).string() + ".png";
    expectLine("png " + png);
    ASSERT_TRUE(host.step({"--close-at", "0", kWindow}));
    expectLine(std::string("window ") + kWindow + " closed");
    ::kill(host.process().pid(), SIGTERM);
    const std::array<int32_t, 4> levels = lastAmpLevels();
    EXPECT_EQ(0, host.process().waitForExit(kStepMs).value_or(-1));
    expectTheAmpPlayed(levels);
    expectStrips(PngImage(png), kEditorTop, levels);
}

} // namespace
