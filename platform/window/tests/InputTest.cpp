#include "platform/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace lx62::window::test {
namespace {

class InputTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        top_ = topLevel(100, 100, 200, 100);
        inner_ = child(top_, 20, 10, 50, 40);
        desktop().pump();
        messageLog().clear();
    }
    static POINT pointOf(const Logged& l) { return {GET_X_LPARAM(l.lParam), GET_Y_LPARAM(l.lParam)}; }

    HWND top_ = nullptr;
    HWND inner_ = nullptr;
};

TEST_F(InputTest, MouseGoesToTheWindowUnderTheCursorInItsClientCoordinates)
{
    desktop().moveMouse(125, 115);
    desktop().pump();
    ASSERT_EQ(received(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(received(WM_MOUSEMOVE)[0].window, inner_);
    EXPECT_EQ(pointOf(received(WM_MOUSEMOVE)[0]).x, 5);
    EXPECT_EQ(pointOf(received(WM_MOUSEMOVE)[0]).y, 5);
    desktop().moveMouse(110, 105);
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSEMOVE).back().window, top_);
    desktop().moveMouse(5, 5);
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSEMOVE).size(), 2u) << "no window there";
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(WindowFromPoint(POINT{130, 120}), inner_);
}

TEST_F(InputTest, CaptureGetsTheMouseEverywhereUntilReleased)
{
    desktop().moveMouse(125, 115);
    desktop().pressButton(VK_LBUTTON);
    SetCapture(inner_);
    desktop().moveMouse(400, 300);
    desktop().releaseButton(VK_LBUTTON);
    desktop().pump();
    ASSERT_EQ(received(WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(received(WM_MOUSEMOVE)[1].window, inner_);
    EXPECT_EQ(pointOf(received(WM_MOUSEMOVE)[1]).x, 400 - 120);
    ASSERT_EQ(received(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(received(WM_LBUTTONUP)[0].window, inner_);
    ReleaseCapture();
    EXPECT_EQ(received(WM_CAPTURECHANGED).size(), 1u);
    desktop().moveMouse(110, 105);
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSEMOVE).back().window, top_);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheTimeAndThePlace)
{
    struct Case
    {
        const char* what;
        uint32_t gap;
        int dx;
        UINT second;
    };
    const Case cases[] = {
        {"quick, same place", 200, 0, WM_LBUTTONDBLCLK},
        {"at the limit", 500, 0, WM_LBUTTONDBLCLK},
        {"too slow", 501, 0, WM_LBUTTONDOWN},
        {"within two pixels", 100, 2, WM_LBUTTONDBLCLK},
        {"three pixels away", 100, 3, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        clock_.advance(5000);
        messageLog().clear();
        desktop().moveMouse(130, 120);
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
        clock_.advance(c.gap);
        desktop().moveMouse(130 + c.dx, 120);
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
        desktop().pump();
        std::vector<UINT> presses;
        for (const Logged& l : messageLog()) {
            if (l.message == WM_LBUTTONDOWN || l.message == WM_LBUTTONDBLCLK) {
                presses.push_back(l.message);
            }
        }
        EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second})) << c.what;
    }
    // A third quick press starts a new pair.
    messageLog().clear();
    clock_.advance(5000);
    for (int i = 0; i < 3; ++i) {
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
        clock_.advance(50);
    }
    desktop().pump();
    EXPECT_EQ(received(WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(received(WM_LBUTTONDOWN).size(), 2u);
}

TEST_F(InputTest, PolledButtonsArePhysicalWhileMessagesAreLogical)
{
    desktop().setSwapButtons(true);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    desktop().moveMouse(130, 120);
    desktop().pressButton(VK_LBUTTON);
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    desktop().pump();
    ASSERT_EQ(received(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(received(WM_RBUTTONDOWN)[0].wParam & (MK_LBUTTON | MK_RBUTTON), MK_RBUTTON);
    desktop().releaseButton(VK_LBUTTON);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(InputTest, ModifiersShowInThePolledStateAndTheMouseFlags)
{
    desktop().pressKey(VK_SHIFT);
    desktop().pressKey(VK_CONTROL);
    desktop().moveMouse(130, 120);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "not before a message shows it";
    desktop().pump();
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_EQ(received(WM_MOUSEMOVE).back().wParam, MK_SHIFT | MK_CONTROL);
}

TEST_F(InputTest, LeaveTrackingReportsOnceWhenTheCursorLeaves)
{
    desktop().moveMouse(130, 120);
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, inner_, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    desktop().moveMouse(131, 121);
    desktop().pump();
    EXPECT_TRUE(received(WM_MOUSELEAVE).empty());
    desktop().moveMouse(250, 120);
    desktop().moveMouse(260, 120);
    desktop().pump();
    ASSERT_EQ(received(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(received(WM_MOUSELEAVE)[0].window, inner_);
    // Asked while outside: the leave comes at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSELEAVE).size(), 2u);
}

TEST_F(InputTest, WheelGoesToTheWindowUnderTheCursorWithNotchesOf120)
{
    desktop().moveMouse(130, 120);
    desktop().wheel(-2);
    desktop().pump();
    ASSERT_EQ(received(WM_MOUSEWHEEL).size(), 1u);
    const Logged w = received(WM_MOUSEWHEEL)[0];
    EXPECT_EQ(w.window, inner_);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w.wParam), -240);
    EXPECT_EQ(GET_X_LPARAM(w.lParam), 130) << "screen coordinates";
}

TEST_F(InputTest, KeysGoToTheFocusAndTranslateIntoCharacters)
{
    desktop().pressKey('A');
    desktop().pump();
    EXPECT_TRUE(received(WM_KEYDOWN).empty()) << "no focus, no key";
    desktop().releaseKey('A');
    SetFocus(inner_);
    EXPECT_EQ(received(WM_SETFOCUS).size(), 1u);
    desktop().pressKey('A');
    desktop().pressKey('A');
    desktop().releaseKey('A');
    desktop().pressKey(VK_SHIFT);
    desktop().pressKey('B');
    desktop().pressKey(VK_RETURN);
    desktop().pump();
    const auto downs = received(WM_KEYDOWN, inner_);
    ASSERT_EQ(downs.size(), 5u);
    EXPECT_EQ(downs[1].lParam & (1 << 30), 1 << 30) << "the held key repeats";
    std::u16string typed;
    for (const Logged& l : received(WM_CHAR, inner_)) {
        typed.push_back(static_cast<char16_t>(l.wParam));
    }
    EXPECT_EQ(typed, u"aaB\r");
    SetFocus(top_);
    EXPECT_EQ(received(WM_KILLFOCUS, inner_).size(), 1u);
}

// A display that records which top-level window it is told holds the keyboard.
class FocusRecordingDisplay final : public DisplayBackend
{
public:
    void windowShown(HWND) override {}
    void windowHidden(HWND) override {}
    void windowChanged(HWND) override {}
    void present(HWND, const RECT&) override {}
    void setCursorShape(HCURSOR, bool) override {}
    void warpPointer(int, int) override {}
    void keyboardFocus(HWND top) override { told.push_back(top); }
    bool processEvents(int) override { return true; }

    std::vector<HWND> told;
};

TEST_F(InputTest, TheDisplayHearsWhenTheKeyboardMovesToAnotherTopLevelWindow)
{
    FocusRecordingDisplay display;
    desktop().attachDisplay(&display);
    HWND other = topLevel(400, 100, 100, 100);
    SetFocus(inner_);
    SetFocus(top_);
    SetFocus(inner_);
    SetFocus(other);
    DestroyWindow(other);
    SetFocus(inner_);
    DestroyWindow(inner_);
    desktop().attachDisplay(nullptr);
    EXPECT_EQ(display.told, (std::vector<HWND>{top_, other, nullptr, top_, nullptr}))
        << "moves inside one window's tree are not told; a destroyed focus window lets the keyboard go";
}

TEST_F(InputTest, ClassCursorShowsThroughSetCursorAndSetCursorPosMovesTheMouse)
{
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(1), IDC_HAND), nullptr);
    SetClassLongPtrW(inner_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
    desktop().moveMouse(130, 120);
    EXPECT_EQ(desktop().currentCursor(), hand);
    SetCursor(arrow);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(Desktop::cursorId(arrow), 32512u);

    EXPECT_EQ(ShowCursor(0), -1);
    EXPECT_EQ(ShowCursor(1), 0);

    messageLog().clear();
    SetCursorPos(140, 125);
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSEMOVE).size(), 1u);
    SetCursorPos(140, 125);
    desktop().pump();
    EXPECT_EQ(received(WM_MOUSEMOVE).size(), 1u) << "no move without a change";
}

TEST_F(InputTest, QueuedMovesToOneWindowMerge)
{
    for (int x = 0; x < 10; ++x) {
        desktop().moveMouse(125 + x, 115);
    }
    desktop().pump();
    ASSERT_EQ(received(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(pointOf(received(WM_MOUSEMOVE)[0]).x, 14);
}

} // namespace
} // namespace lx62::window::test
