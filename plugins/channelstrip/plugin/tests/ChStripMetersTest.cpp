// The strip's meters in the stand-in host as a person sees them (the editor's meter strips) and as
// the host reads them (the meters' texts): in silence without a device nothing is lit and the gain
// reduction reads "0"; linked to the emulator, the device's meter readings show on the device's
// scales. The emulator sends no meter report of its own here (its interval is long): the test sends
// each report, as the device sends it.
#include "protocol/SysExMessages.h"
#include "standins/device/HexText.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "tools/artgen/tests/FilmStripFrame.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using lx62::artgen::test::PngImage;
using lx62::vst3host::testing::LinkedPluginTest;

constexpr ParamID kMeterBase = 0x10000000;
constexpr int kMeterWidth = 5;
constexpr int kDisabledLook = 5; // the strips' column of the greyed look

// Where a meter is, and its film strip.
struct MeterPlace
{
    int x;
    int y;
    const char* strip;
    int frameHeight;
};
constexpr MeterPlace kReduction{244, 59, "vlcs_lmt_cmp.png", 71};

// What a meter shows and the host reads.
struct Shown
{
    int frame;
    std::string text;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << "frame " << shown.frame << " \"" << shown.text << "\"";
}

class ChStripMeters : public LinkedPluginTest<::testing::TestWithParam<const char*>>
{
protected:
    static constexpr double kRate = 44100.0;
    static constexpr int32 kBlock = 512;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            startDeviceAndLoad("chstripmeters", GetParam(), {"--meter-interval", "60000"}));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock));
    }

    bool stereo() const { return std::string(GetParam()).find("ChStrip_s") != std::string::npos; }

    // The level meters: left (or the mono strip's one), then right.
    std::vector<MeterPlace> meters() const
    {
        if (!stereo()) {
            return {kReduction, {512, 59, "vlcs_lmt_eq.png", 72}};
        }
        return {kReduction, {504, 59, "vlcs_lmt_eq.png", 72}, {512, 59, "vlcs_lmt_eq.png", 72}};
    }

    // The processor's blocks (silence) and the editor's run loop, as a host runs them, until `done`
    // or for `milliseconds`.
    template <class Done> bool pumpUntil(Done done, int milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        const std::vector<std::vector<float>> silence(2, std::vector<float>(kBlock, 0.0f));
        ProcessRunner::Report report;
        do {
            runner->run(silence, kBlock, {}, {}, report);
            for (const ProcessRunner::OutputChange& change : report.outputChanges) {
                if (change.id >= kMeterBase && change.id < kMeterBase + published.size()) {
                    published[change.id - kMeterBase] = change.value;
                }
            }
            report.outputChanges.clear();
            editor->runOnce(10);
            if (done()) {
                return true;
            }
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // The frame the editor shows for meter `index` (in its normal or its greyed look) and the
    // host's text of the value the processor last published for it (0, its default, before any).
    Shown shown(int index) const
    {
        const MeterPlace place = meters()[static_cast<size_t>(index)];
        const PngImage strip(std::string(LX62_CHSTRIP_ART_DIR) + "/" + place.strip);
        EXPECT_TRUE(strip.ok());
        const auto pixelAt = [this](int x, int y) { return editor->pixel(x, y); };
        int frame =
            lx62::artgen::test::shownFrame(pixelAt, place.x, place.y, strip, kMeterWidth, place.frameHeight);
        if (frame < 0) {
            frame = lx62::artgen::test::shownFrame(pixelAt, place.x, place.y, strip, kMeterWidth,
                                                   place.frameHeight, kDisabledLook);
        }
        IEditController* controller = plugin->getController();
        const ParamID id = kMeterBase + static_cast<ParamID>(index);
        String128 text{};
        controller->getParamStringByValue(id, published[static_cast<size_t>(index)], text);
        std::string narrow;
        for (const char16_t* c = text; *c; ++c) {
            narrow.push_back(static_cast<char>(*c));
        }
        return {frame, narrow};
    }

    std::vector<Shown> allShown() const
    {
        std::vector<Shown> all;
        for (int i = 0; i < static_cast<int>(meters().size()); ++i) {
            all.push_back(shown(i));
        }
        return all;
    }

    std::array<ParamValue, 3> published{};
};

TEST_P(ChStripMeters, InSilenceWithoutADeviceNothingIsLit)
{
    std::vector<Shown> expected = {{0, "0"}, {0, "-oo"}, {0, "-oo"}};
    expected.resize(meters().size());
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(allShown(), expected);
}

// The device's meter array: for FX unit 0 the gain reduction at entry 20, the stereo strip's
// output levels at 28 and 30 (the mono strip's at 28).
TEST_P(ChStripMeters, LinkedTheDevicesReadingsShowOnItsScales)
{
    ASSERT_NO_FATAL_FAILURE(createMemory());
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    const struct
    {
        int32_t reduction, left, right;
        std::vector<Shown> shown; // gain reduction, left, right
    } cases[] = {
        {8190, 6122, 0, {{0, "0"}, {16, "-20"}, {0, "-oo"}}},
        {7591, 8191, 8170, {{17, "-5.666"}, {34, "OVER"}, {33, "0"}}},
        {0, 2037, 6122, {{36, "-24.0"}, {2, "-60"}, {16, "-20"}}},
        // Readings that drop to the bottom of the scale (a reading of exactly 0) go dark too.
        {8190, 0, 0, {{0, "0"}, {0, "-oo"}, {0, "-oo"}}},
    };
    for (const auto& c : cases) {
        std::array<int32_t, 44> values{};
        values[20] = c.reduction;
        values[28] = c.left;
        values[30] = c.right;
        device.mustControl("send " + lx62::device::toHexText(lx62::protocol::sysex::meterValues(values)));
        std::vector<Shown> expected = c.shown;
        expected.resize(meters().size());
        EXPECT_TRUE(pumpUntil([&] { return allShown() == expected; }, 5000))
            << "device reduction " << c.reduction;
        EXPECT_EQ(allShown(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ChStripMeters,
                         ::testing::Values(LX62_CHSTRIP_S_BUNDLE, LX62_CHSTRIP_M_BUNDLE),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("ChStrip_s") != std::string::npos ? "stereo"
                                                                                                   : "mono";
                         });

} // namespace
