// The editor's tooltip: made with the first tooltip text, attached to the editor's window through
// its host binding, following the pane the mouse is in, and gone with the editor.
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZTooltip.h"
#include "framework/gui/panes/ZView.h"
#include "framework/gui/tests/NullEditorWrapper.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <string>

namespace lx62::gui::test {
namespace {

LRESULT plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowBinding : public lx62::gui::test::NullEditorWrapper
{
public:
    explicit WindowBinding(HWND window) : window_(window) {}
    HWND getWindowHandle() override { return window_; }

private:
    HWND window_;
};

class EditorTooltip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop().reset();
        desktop().useClock(&clock_);
        WNDCLASSW frame{};
        frame.lpfnWndProc = plainProcedure;
        frame.lpszClassName = u"TestFrame";
        ASSERT_NE(RegisterClassW(&frame), 0);
        window_ = CreateWindowExW(0, u"TestFrame", u"editor", WS_POPUP | WS_VISIBLE, 200, 100, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { desktop().reset(); }
    static lx62::window::Desktop& desktop() { return lx62::window::Desktop::instance(); }

    TOOLINFOW tool(HWND tip, char16_t* buffer = nullptr)
    {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.hwnd = window_;
        info.lpszText = buffer;
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)), 1);
        return info;
    }
    std::u16string text(HWND tip)
    {
        char16_t buffer[100] = {};
        TOOLINFOW info = tool(tip, buffer);
        SendMessageW(tip, TTM_GETTEXTW, 100, reinterpret_cast<LPARAM>(&info));
        return buffer;
    }

    lx62::window::ScriptedClock clock_{1000};
    HWND window_ = nullptr;
};

TEST_F(EditorTooltip, FollowsThePaneInWindowCoordinatesWithItsTextAsUtf16)
{
    WindowBinding binding(window_);
    HWND tip = nullptr;
    {
        ZGuiEditor editor(&binding);
        ZView root(&editor);
        root.setRect({10, 20, 390, 280});
        ZPane knob(&editor);
        knob.setRect({30, 40, 70, 80});
        root.addChild(&knob);
        EXPECT_EQ(editor.getTooltip(), nullptr);
        knob.setTooltipText("Lautstärke \xE2\x99\xAA \xF0\x9D\x84\x9E");
        ZTooltip* tooltip = editor.getTooltip();
        ASSERT_NE(tooltip, nullptr);
        tip = tooltip->getWindow();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(GetParent(tip), window_) << "owned by the editor's window";
        EXPECT_EQ(text(tip), u"This is a tooltip");
        EXPECT_EQ(tool(tip).uFlags & TTF_SUBCLASS, TTF_SUBCLASS);

        editor.showTooltip(&knob);
        EXPECT_EQ(tooltip->getPane(), &knob);
        EXPECT_TRUE(tooltip->isTimerRunning());
        const RECT r = tool(tip).rect;
        EXPECT_EQ(r.left, 40);
        EXPECT_EQ(r.top, 60);
        EXPECT_EQ(r.right, 80);
        EXPECT_EQ(r.bottom, 100);
        EXPECT_EQ(text(tip), u"Lautst\u00E4rke \u266A \U0001D11E");

        // The platform control shows it once the mouse rests over the knob.
        desktop().moveMouse(200 + 50, 100 + 70);
        desktop().pump();
        desktop().advance(GetDoubleClickTime() + 10);
        EXPECT_TRUE(IsWindowVisible(tip));
        desktop().advance(1000);
        EXPECT_FALSE(tooltip->isTimerRunning()) << "the timer stops when it fires";

        editor.hideTooltip();
        EXPECT_FALSE(IsWindowVisible(tip));
        EXPECT_EQ(tooltip->getPane(), nullptr);
        root.removeAllChildren();
    }
    EXPECT_FALSE(IsWindow(tip)) << "the tooltip window goes with the editor";
}

TEST_F(EditorTooltip, WithoutAWindowItRemembersPanesButShowsNothing)
{
    ZGuiEditor editor(nullptr);
    ZPane pane(&editor);
    pane.setRect({0, 0, 10, 10});
    pane.setTooltipText("x");
    ZTooltip* tooltip = editor.getTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->getWindow(), nullptr) << "no owner: the tool cannot be registered";
    editor.showTooltip(&pane);
    EXPECT_EQ(tooltip->getPane(), &pane);
    EXPECT_TRUE(tooltip->isTimerRunning());
    EXPECT_EQ(tooltip->notify(nullptr, kMsgNewFocusView), kMessageUnknown);
    EXPECT_EQ(tooltip->notify(nullptr, kMsgTimerFired), kMessageNotified);
    EXPECT_FALSE(tooltip->isTimerRunning());
}

} // namespace
} // namespace lx62::gui::test
