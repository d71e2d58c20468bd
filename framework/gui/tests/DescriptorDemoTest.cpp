// The editor built from the descriptor table, end to end in a window of the scripted desktop:
// painted from its resources, driven by mouse, wheel and keys through window messages, closed
// and opened again; the host sees every edit as a closed gesture.
#include "framework/gui/demo/DescriptorDemo.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/panes/ZMultiTextView.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace lx62::gui::demo {
namespace {

using lx62::window::Desktop;
using lx62::window::ScriptedClock;

class DescriptorDemoTest : public ::testing::Test
{
protected:
    static constexpr int kLeft = 40;
    static constexpr int kTop = 30;

    void SetUp() override
    {
        Desktop::instance().reset();
        Desktop::instance().useClock(&clock_);
        window_ = std::make_unique<DescriptorDemoWindow>(LX62_THIS_MODULE, kLeft, kTop);
        ASSERT_NE(window_->window(), nullptr);
        Desktop::instance().pump();
    }
    void TearDown() override
    {
        window_.reset();
        Desktop::instance().reset();
    }
    static Desktop& desktop() { return Desktop::instance(); }
    uint32_t pixel(int x, int y) const { return desktop().pixel(window_->window(), x, y); }
    void at(int x, int y) { desktop().moveMouse(kLeft + x, kTop + y); }
    void idle() { desktop().advance(DescriptorDemoWindow::kIdleMilliseconds); }
    // Begin, perform and end per tag in order, nothing left open.
    bool balanced() const
    {
        std::map<int, bool> open;
        for (const std::string& e : window_->binding().edits) {
            const int tag = std::atoi(e.c_str() + e.find(' ') + 1);
            if (e[0] == 'b') {
                if (open[tag]) {
                    return false;
                }
                open[tag] = true;
            } else if (!open[tag]) {
                return false;
            } else if (e[0] == 'e') {
                open[tag] = false;
            }
        }
        for (const auto& [tag, isOpen] : open) {
            if (isOpen) {
                return false;
            }
        }
        return window_->binding().openTags.empty();
    }

    ScriptedClock clock_{200000};
    std::unique_ptr<DescriptorDemoWindow> window_;
};

TEST_F(DescriptorDemoTest, TheBuiltEditorTakesItsBackgroundsSizeAndPaintsEveryControl)
{
    DescriptorDemoEditor& editor = window_->editor();
    int32_t width = 0;
    int32_t height = 0;
    editor.getSize(width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 300);
    // Every type but the background's: 1, 17, 3, 6, 7, 4, 5, 2, the group (12), 9, 8, 10, 11,
    // 15, 16, 13, 14 and the layer's picture, the two hover texts; the meter on its own list.
    EXPECT_EQ(editor.getControlList().count(), 20);
    EXPECT_EQ(editor.getMeterList().count(), 1);
    ASSERT_NE(editor.getMultiTextView(), nullptr);

    int magenta = 0;
    int black = 0;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            magenta += pixel(x, y) == 0xFF00FF;
            black += pixel(x, y) == 0;
        }
    }
    EXPECT_EQ(magenta, 0) << "the keyed badge shows no key colour";
    EXPECT_LT(black, 50) << "the whole window is painted";
    // The on/off button is on: its lamp is lit green.
    const uint32_t lamp = pixel(258, 96);
    EXPECT_GT((lamp >> 8) & 0xFF, 0xA0u);
    EXPECT_GT((lamp >> 8) & 0xFF, (lamp >> 16) & 0xFF);

    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string folder = work ? work : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(desktop().savePng(window_->window(), folder + "/descriptor-editor.png"));
}

TEST_F(DescriptorDemoTest, MouseWheelAndKeysThroughTheWindowAreClosedGesturesAtTheHost)
{
    DescriptorDemoEditor& editor = window_->editor();
    DescriptorDemoBinding& host = window_->binding();
    editor.setDialMode(2);
    const float start = host.storage().getNormalized(kDescDial);

    // A drag up on the dial.
    at(44, 96);
    idle();
    desktop().pressButton(VK_LBUTTON);
    for (int i = 1; i <= 4; ++i) {
        at(44, 96 - 5 * i);
        desktop().pump();
    }
    idle();
    EXPECT_EQ(editor.getMultiTextView()->getShownTag(), kDescDial) << "the dial's value shows while dragged";
    // The value text at the bottom is painted: light pixels where the background is dark.
    int light = 0;
    for (int x = 250; x < 460; ++x) {
        for (int y = 262; y < 278; ++y) {
            light += (pixel(x, y) & 0xFF) > 0xC0 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 10);
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string folder = work ? work : std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(desktop().savePng(window_->window(), folder + "/descriptor-editor-drag.png"));
    desktop().releaseButton(VK_LBUTTON);
    desktop().pump();
    EXPECT_GT(host.storage().getNormalized(kDescDial), start);
    EXPECT_EQ(host.edits.front(), "begin 0");
    EXPECT_EQ(host.edits.back(), "end 0");
    EXPECT_TRUE(balanced());

    // The wheel over the fader, then keys for it.
    host.edits.clear();
    at(32, 190);
    idle();
    desktop().wheel(2);
    desktop().pump();
    ASSERT_EQ(host.edits.size(), 3u);
    EXPECT_EQ(host.edits[0], "begin 5");
    EXPECT_EQ(host.edits[2], "end 5");
    EXPECT_GT(host.storage().getNormalized(kDescFader), 0.5f) << "two notches up";
    EXPECT_TRUE(balanced()) << "the wheel step's gesture is closed at once";
    desktop().pressButton(VK_LBUTTON);
    desktop().releaseButton(VK_LBUTTON);
    desktop().pump();
    host.edits.clear();
    desktop().pressKey(VK_UP);
    desktop().pump();
    EXPECT_FALSE(host.openTags.empty()) << "open while the key is held";
    desktop().releaseKey(VK_UP);
    desktop().pump();
    EXPECT_FALSE(host.edits.empty());
    EXPECT_TRUE(balanced());

    // Radio buttons and the on/off switch.
    host.edits.clear();
    for (const POINT p : {POINT{298, 96}, POINT{362, 96}, POINT{218, 96}}) {
        at(p.x, p.y);
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
        desktop().pump();
        desktop().advance(1000);
    }
    EXPECT_FLOAT_EQ(host.storage().getNormalized(kDescRadio), 1.0f);
    EXPECT_FLOAT_EQ(host.storage().getNormalized(kDescOnOff), 0.0f);
    EXPECT_TRUE(balanced());
    idle();
    const uint32_t lamp = pixel(258, 96);
    EXPECT_LT((lamp >> 8) & 0xFF, 0x80) << "the lamp went dark with the switch";
}

TEST_F(DescriptorDemoTest, ClosingAndOpeningAgainRebuildsTheLayers)
{
    DescriptorDemoEditor& editor = window_->editor();
    for (int round = 0; round < 3; ++round) {
        editor.close();
        EXPECT_EQ(editor.getBackgroundLayer(), nullptr);
        EXPECT_EQ(editor.getMultiTextView(), nullptr);
        EXPECT_EQ(editor.getPaneList().count(), 0);
        EXPECT_EQ(editor.getBitmapList().count(), 0);
        editor.open(ZPoint{});
        ASSERT_NE(editor.getBackgroundLayer(), nullptr);
        EXPECT_EQ(editor.getControlList().count(), 20);
        window_->paint();
    }
    EXPECT_NE(pixel(100, 20), 0u);
}

} // namespace
} // namespace lx62::gui::demo
