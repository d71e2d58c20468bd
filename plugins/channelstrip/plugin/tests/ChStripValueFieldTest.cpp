// The strip's typed-value field in the stand-in host as a person sees it: opened by a double-click
// on the Release field, it wears the panel's dark glass and the font's ink, the value selected in
// a tint of the ink, and Escape closes it without a change.
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using lx62::vst3host::testing::LinkedPluginTest;

// The Release field 25 x 11 at (109, 84): its open field is 28 x 14 around it.
constexpr int kFieldLeft = 107;
constexpr int kFieldTop = 82;
constexpr int kFieldRight = 135;
constexpr int16_t kEscape = 6; // VST3 virtual key

class ChStripValueField : public LinkedPluginTest<::testing::TestWithParam<const char*>>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("chstripfield", GetParam()));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        std::string error;
        editor = EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(editor) << error;
        editor->run(100);
    }
};

TEST_P(ChStripValueField, TheOpenFieldWearsThePanelsGlassAndInk)
{
    const double before = plugin->getController()->getParamNormalized(kCsRelease);
    const int x = (kFieldLeft + kFieldRight) / 2;
    editor->mouseMove(x, 89);
    editor->run(60);
    for (int i = 0; i < 2; ++i) {
        editor->mouseDown(x, 89);
        editor->mouseUp(x, 89);
    }
    editor->run(100);
    EXPECT_EQ(editor->pixel(kFieldRight - 2, kFieldTop), 0x0E1214u) << "the glass";
    // The selected text starts two pixels in: the field keeps its text off its edge.
    EXPECT_EQ(editor->pixel(kFieldLeft + 2, kFieldTop), 0x48686Eu) << "four tenths ink over the glass";
    editor->keyDown(0, kEscape);
    editor->keyUp(0, kEscape);
    editor->run(100);
    EXPECT_NE(editor->pixel(kFieldLeft + 2, kFieldTop), 0x48686Eu) << "closed";
    EXPECT_EQ(plugin->getController()->getParamNormalized(kCsRelease), before);
}

INSTANTIATE_TEST_SUITE_P(Builds, ChStripValueField,
                         ::testing::Values(LX62_CHSTRIP_S_BUNDLE, LX62_CHSTRIP_M_BUNDLE),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("ChStrip_s") != std::string::npos ? "stereo"
                                                                                                   : "mono";
                         });

} // namespace
