// The demo editor end to end: built from its PNG resources, painted into a window of the
// scripted desktop, driven by scripted mouse input and the idle timer.
#include "framework/gui/demo/DemoHost.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace lx62::gui::demo {
namespace {

using lx62::window::Desktop;
using lx62::window::ScriptedClock;

class DemoEditorTest : public ::testing::Test
{
protected:
    static constexpr int kLeft = 60;
    static constexpr int kTop = 40;

    void SetUp() override
    {
        Desktop::instance().reset();
        Desktop::instance().useClock(&clock_);
        host_ = std::make_unique<DemoHost>(LX62_THIS_MODULE, kLeft, kTop);
        ASSERT_NE(host_->window(), nullptr);
        Desktop::instance().pump();
    }
    void TearDown() override
    {
        host_.reset();
        Desktop::instance().reset();
    }

    // The centre of a control on the screen.
    POINT centreOf(const ZPane& pane) const
    {
        ZRect r;
        pane.getRect(r);
        return POINT{kLeft + (r.left + r.right) / 2, kTop + (r.top + r.bottom) / 2};
    }
    // A checksum of the window's pixels inside a control.
    uint64_t pixelsOf(const ZPane& pane) const
    {
        ZRect r;
        pane.getRect(r);
        uint64_t sum = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                sum = sum * 31 + Desktop::instance().pixel(host_->window(), x, y);
            }
        }
        return sum;
    }
    void idle(uint32_t milliseconds) { Desktop::instance().advance(milliseconds); }

    ScriptedClock clock_{100000};
    std::unique_ptr<DemoHost> host_;
};

TEST_F(DemoEditorTest, FiftyControlsArePaintedFromTheirResources)
{
    DemoEditor& editor = host_->editor();
    EXPECT_EQ(editor.controlCount(), 50);
    // Background, controls and the keyed badge reached the window; no key colour shows.
    int magenta = 0;
    int dark = 0;
    for (int y = 0; y < DemoEditor::kHeight; y += 2) {
        for (int x = 0; x < DemoEditor::kWidth; x += 2) {
            const uint32_t p = Desktop::instance().pixel(host_->window(), x, y);
            magenta += p == 0xFF00FF;
            dark += p == 0;
        }
    }
    EXPECT_EQ(magenta, 0);
    EXPECT_LT(dark, 100) << "the whole window is painted";
    EXPECT_FALSE(editor.needsRedraw());
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string folder = work ? work : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Desktop::instance().savePng(host_->window(), folder + "/demo.png"));
}

TEST_F(DemoEditorTest, DraggingAKnobUpBroadcastsAndTheEditorHandsTheValueBack)
{
    DemoEditor& editor = host_->editor();
    DemoKnob& knob = *editor.knob(0);
    const uint64_t before = pixelsOf(knob);
    const POINT at = centreOf(knob);
    Desktop& desktop = Desktop::instance();
    desktop.moveMouse(at.x, at.y);
    desktop.pressButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(editor.capturePane(), &knob);
    EXPECT_EQ(GetCapture(), host_->window());
    // A fifth of the travel up; then on, outside the window: the capture keeps the drag.
    desktop.moveMouse(at.x, at.y - DemoKnob::kTravel / 5);
    desktop.pump();
    EXPECT_NEAR(editor.getValue(0), 0.7f, 1e-6f);
    EXPECT_EQ(knob.frame(), 42);
    desktop.moveMouse(at.x + 500, at.y - 120);
    desktop.pump();
    EXPECT_NEAR(editor.getValue(0), 1.0f, 1e-6f) << "limited to the range";
    idle(DemoHost::kIdleMilliseconds);
    const uint64_t dragged = pixelsOf(knob);
    EXPECT_NE(dragged, before);
    desktop.releaseButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(editor.capturePane(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    idle(DemoHost::kIdleMilliseconds);
    EXPECT_NE(pixelsOf(knob), dragged) << "the highlighted look ends with the drag";
    EXPECT_NE(pixelsOf(*editor.control(1)), 0u);
}

TEST_F(DemoEditorTest, ShiftDragsAtAQuarterOfTheSpeedAndTheWheelStepsOneFrame)
{
    DemoEditor& editor = host_->editor();
    Desktop& desktop = Desktop::instance();
    const POINT at = centreOf(*editor.knob(1));
    desktop.moveMouse(at.x, at.y);
    desktop.pressKey(VK_SHIFT);
    desktop.pressButton(VK_LBUTTON);
    desktop.moveMouse(at.x, at.y - 60);
    desktop.pump();
    desktop.releaseButton(VK_LBUTTON);
    desktop.releaseKey(VK_SHIFT);
    desktop.pump();
    EXPECT_NEAR(editor.getValue(1), 0.5f + 60.0f * 0.25f / DemoKnob::kTravel, 1e-6f);

    const POINT other = centreOf(*editor.knob(2));
    desktop.moveMouse(other.x, other.y);
    desktop.wheel(-3);
    desktop.pump();
    EXPECT_NEAR(editor.getValue(2), 0.5f - 3.0f / 60.0f, 1e-6f);
}

TEST_F(DemoEditorTest, ClickingASwitchTurnsItOnAndOnlyChangedControlsRedraw)
{
    DemoEditor& editor = host_->editor();
    Desktop& desktop = Desktop::instance();
    ZPane* button = nullptr;
    for (int i = 0; i < editor.controlCount(); ++i) {
        if (editor.control(i)->getTag() == DemoEditor::kSwitchTag + 3) {
            button = editor.control(i);
        }
    }
    ASSERT_NE(button, nullptr);
    const uint64_t off = pixelsOf(*button);
    const POINT at = centreOf(*button);
    desktop.moveMouse(at.x, at.y);
    desktop.pressButton(VK_LBUTTON);
    desktop.releaseButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(editor.getValue(DemoEditor::kSwitchTag + 3), 1.0f);
    EXPECT_EQ(editor.capturePane(), nullptr) << "a switch takes no capture";
    int dirty = 0;
    for (int i = 0; i < editor.controlCount(); ++i) {
        dirty += editor.control(i)->isDirty();
    }
    EXPECT_EQ(dirty, 1);
    idle(DemoHost::kIdleMilliseconds);
    EXPECT_NE(pixelsOf(*button), off);

    // The meters move with the idle timer.
    ZPane* meter = editor.control(editor.controlCount() - 1);
    const uint64_t level = pixelsOf(*meter);
    idle(600);
    EXPECT_NE(pixelsOf(*meter), level);
}

TEST_F(DemoEditorTest, AValueTypedIntoTheBoxMovesTheKnobAndAMenuChoiceArrives)
{
    DemoEditor& editor = host_->editor();
    Desktop& desktop = Desktop::instance();
    ZTextEdit& box = *editor.valueBox();
    const POINT at = centreOf(box);
    desktop.moveMouse(at.x, at.y);
    for (int i = 0; i < 2; ++i) {
        desktop.pressButton(VK_LBUTTON);
        desktop.releaseButton(VK_LBUTTON);
        clock_.advance(40);
    }
    desktop.pump();
    ASSERT_TRUE(box.getField()->isOpen());
    EXPECT_EQ(editor.getPopupPane(), &box);
    idle(DemoHost::kIdleMilliseconds);
    EXPECT_EQ(desktop.pixel(host_->window(), at.x - kLeft, at.y - kTop), 0xFFFFFFu) << "the field shows";
    desktop.pressKey('6');
    desktop.releaseKey('6');
    idle(DemoHost::kIdleMilliseconds);
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string folder = work ? work : std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(desktop.savePng(host_->window(), folder + "/demo-typing.png"));
    for (int key : {VK_RETURN}) {
        desktop.pressKey(key);
        desktop.releaseKey(key);
    }
    desktop.pump();
    EXPECT_FALSE(box.getField()->isOpen());
    EXPECT_NEAR(editor.getValue(0), 0.625f, 1e-6f) << "+6 dB";
    EXPECT_EQ(editor.knob(0)->frame(), 38);
    idle(DemoHost::kIdleMilliseconds);
    EXPECT_NE(desktop.pixel(host_->window(), at.x - kLeft, at.y - kTop), 0xFFFFFFu) << "the box again";

    ZMatrixMenu& menu = *editor.modeMenu();
    desktop.whenIdle([] {
        RECT r{};
        GetMenuItemRect(nullptr, Desktop::instance().shownMenu(), 3, &r);
        Desktop::instance().moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    desktop.whenIdle([&] {
        const char* work = std::getenv("LX62_TEST_WORK");
        const std::string folder = work ? work : std::filesystem::temp_directory_path().string();
        EXPECT_TRUE(desktop.savePng(desktop.menuWindow(), folder + "/demo-menu.png"));
    });
    desktop.whenIdle([] {
        RECT r{};
        GetMenuItemRect(nullptr, Desktop::instance().shownMenu(), 3, &r);
        Desktop::instance().moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Desktop::instance().pressButton(VK_LBUTTON);
        Desktop::instance().releaseButton(VK_LBUTTON);
    });
    const POINT m = centreOf(menu);
    desktop.moveMouse(m.x, m.y);
    desktop.pressButton(VK_LBUTTON);
    desktop.releaseButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(menu.getChosenIndex(), 3);
    EXPECT_NEAR(editor.getValue(DemoEditor::kModeTag), 0.75f, 1e-6f);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace lx62::gui::demo
