#include "platform/gdiplus/Gdi.h"
#include "platform/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace lx62::window::test {
namespace {

using WindowTest = DesktopFixture;

TEST_F(WindowTest, CreationSendsItsMessagesInOrderAndDestroyTakesChildrenAlong)
{
    HWND top = topLevel(100, 50, 300, 200);
    ASSERT_NE(top, nullptr);
    std::vector<UINT> order;
    for (const Logged& l : messageLog()) {
        order.push_back(l.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    HWND inner = child(top, 10, 20, 50, 40);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(inner, &r));
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 160);
    EXPECT_EQ(GetParent(inner), top);
    EXPECT_TRUE(IsChild(top, inner));
    char16_t name[16] = {};
    EXPECT_EQ(GetClassNameW(inner, name, 16), 5);
    EXPECT_EQ(std::u16string(name), u"Probe");

    messageLog().clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(inner));
    // WM_DESTROY from the parent down, WM_NCDESTROY from the children up.
    std::vector<std::pair<HWND, UINT>> ends;
    for (const Logged& l : messageLog()) {
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) {
            ends.emplace_back(l.window, l.message);
        }
    }
    EXPECT_EQ(ends, (std::vector<std::pair<HWND, UINT>>{
                        {top, WM_DESTROY}, {inner, WM_DESTROY}, {inner, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, UnknownClassOrChildWithoutParentMakesNoWindow)
{
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(
        CreateWindowExW(0, u"probe", nullptr, WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    WNDCLASSW again{};
    again.lpfnWndProc = recordingProcedure;
    again.lpszClassName = u"PROBE";
    EXPECT_EQ(RegisterClassW(&again), 0) << "class names ignore case";
    HWND top = topLevel(0, 0, 10, 10);
    EXPECT_FALSE(UnregisterClassW(u"Probe", nullptr)) << "a window still uses it";
    DestroyWindow(top);
    EXPECT_TRUE(UnregisterClassW(u"Probe", nullptr));
}

TEST_F(WindowTest, PaintComesOnceForAnInvalidWindowAndDrawsIntoItsPlace)
{
    HWND top = topLevel(0, 0, 40, 30);
    HWND inner = child(top, 10, 5, 8, 6);
    desktop().pump();
    messageLog().clear();

    ASSERT_TRUE(InvalidateRect(inner, nullptr, 0));
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(inner, &update, 0));
    EXPECT_EQ(update.right, 8);
    EXPECT_EQ(desktop().pump(), 1);
    EXPECT_EQ(received(WM_PAINT, inner).size(), 1u);
    EXPECT_EQ(desktop().pump(), 0) << "the default procedure validated it";

    PAINTSTRUCT paint{};
    InvalidateRect(inner, nullptr, 0);
    HDC dc = BeginPaint(inner, &paint);
    ASSERT_NE(dc, nullptr);
    // A copy larger than the window stays inside it.
    EXPECT_TRUE(BitBlt(dc, -5, -5, 100, 100, nullptr, 0, 0, WHITENESS));
    EndPaint(inner, &paint);
    EXPECT_EQ(desktop().pixel(top, 10, 5), 0xFFFFFFu);
    EXPECT_EQ(desktop().pixel(top, 17, 10), 0xFFFFFFu);
    EXPECT_EQ(desktop().pixel(top, 18, 10), 0u);
    EXPECT_EQ(desktop().pixel(top, 9, 5), 0u);
    EXPECT_EQ(desktop().pixel(inner, 0, 0), 0xFFFFFFu);
}

TEST_F(WindowTest, InvalidatingAParentRepaintsTheChildrenOverTheArea)
{
    HWND top = topLevel(0, 0, 40, 30);
    HWND left = child(top, 0, 0, 10, 10);
    HWND right = child(top, 30, 0, 10, 10);
    desktop().pump();
    messageLog().clear();
    const RECT area{0, 0, 20, 20};
    InvalidateRect(top, &area, 0);
    desktop().pump();
    EXPECT_EQ(received(WM_PAINT, top).size(), 1u);
    EXPECT_EQ(received(WM_PAINT, left).size(), 1u);
    EXPECT_EQ(received(WM_PAINT, right).size(), 0u);
    // Parents paint before their children.
    EXPECT_EQ(received(WM_PAINT).front().window, top);
}

TEST_F(WindowTest, TimersFireFromTheScriptedClock)
{
    HWND top = topLevel(0, 0, 10, 10);
    ASSERT_EQ(SetTimer(top, 7, 30, nullptr), 7u);
    desktop().advance(29);
    EXPECT_TRUE(received(WM_TIMER).empty());
    desktop().advance(1);
    ASSERT_EQ(received(WM_TIMER).size(), 1u);
    EXPECT_EQ(received(WM_TIMER)[0].wParam, 7u);
    desktop().advance(95);
    EXPECT_EQ(received(WM_TIMER).size(), 4u);
    // Setting the same id again restarts it.
    SetTimer(top, 7, 100, nullptr);
    desktop().advance(99);
    EXPECT_EQ(received(WM_TIMER).size(), 4u);
    EXPECT_TRUE(KillTimer(top, 7));
    EXPECT_FALSE(KillTimer(top, 7));
    desktop().advance(500);
    EXPECT_EQ(received(WM_TIMER).size(), 4u);
}

TEST_F(WindowTest, ALoopLearnsWhenTheNextTimerIsDueAndWhenOneIsSet)
{
    HWND top = topLevel(0, 0, 10, 10);
    EXPECT_EQ(desktop().msUntilNextTimer(), -1) << "no timer: nothing to wake for";
    int told = 0;
    desktop().setTimerListener([&told] { ++told; });
    SetTimer(top, 1, 30, nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(desktop().msUntilNextTimer(), 30);
    SetTimer(top, 2, 100, nullptr);
    EXPECT_EQ(told, 2);
    desktop().advance(20);
    EXPECT_EQ(desktop().msUntilNextTimer(), 10) << "the soonest of the two";
    SetTimer(top, 1, 15, nullptr); // set again: restarted, and the listener hears it
    EXPECT_EQ(told, 3);
    EXPECT_EQ(desktop().msUntilNextTimer(), 15);
    KillTimer(top, 1);
    EXPECT_EQ(desktop().msUntilNextTimer(), 80);
    desktop().setTimerListener(nullptr);
    SetTimer(top, 1, 30, nullptr);
    EXPECT_EQ(told, 3);
    KillTimer(top, 1);
    KillTimer(top, 2);
    EXPECT_EQ(desktop().msUntilNextTimer(), -1);
}

int timerCalls = 0;
void countingTimer(HWND, UINT message, UINT_PTR, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    ++timerCalls;
}

TEST_F(WindowTest, ThreadTimerCallsItsProcedureAndGetMessageWaitsForIt)
{
    timerCalls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 50, countingTimer);
    ASSERT_NE(id, 0u);
    MSG message{};
    const uint32_t start = GetTickCount();
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(GetTickCount() - start, 50u) << "waiting moved the scripted clock to the deadline";
    DispatchMessageW(&message);
    EXPECT_EQ(timerCalls, 1);
    KillTimer(nullptr, id);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), -1) << "nothing left that could arrive";
    PostQuitMessage(3);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(WindowTest, DestroyingTheCaptureWindowReleasesTheCaptureAndItsTimers)
{
    HWND top = topLevel(0, 0, 40, 30);
    HWND inner = child(top, 0, 0, 10, 10);
    SetCapture(inner);
    SetTimer(inner, 1, 10, nullptr);
    SetFocus(inner);
    messageLog().clear();
    DestroyWindow(inner);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(received(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(received(WM_KILLFOCUS).size(), 1u);
    desktop().advance(50);
    EXPECT_TRUE(received(WM_TIMER).empty());
}

TEST_F(WindowTest, MovingAndResizingReportsAndKeepsTheImage)
{
    HWND top = topLevel(0, 0, 20, 20);
    HDC dc = GetDC(top);
    BitBlt(dc, 0, 0, 5, 5, nullptr, 0, 0, WHITENESS);
    ReleaseDC(top, dc);
    messageLog().clear();
    ASSERT_TRUE(SetWindowPos(top, nullptr, 10, 10, 30, 25, SWP_NOZORDER));
    ASSERT_EQ(received(WM_SIZE).size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(received(WM_SIZE)[0].lParam)), 30);
    EXPECT_EQ(received(WM_MOVE).size(), 1u);
    EXPECT_EQ(desktop().pixel(top, 4, 4), 0xFFFFFFu);
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(client.bottom, 25);
    messageLog().clear();
    SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(messageLog().empty()) << "nothing changed";
}

// A display that records the areas it is asked to show.
class PresentRecordingDisplay final : public DisplayBackend
{
public:
    void windowShown(HWND) override {}
    void windowHidden(HWND) override {}
    void windowChanged(HWND) override {}
    void present(HWND, const RECT& area) override
    {
        shown.push_back({area.left, area.top, area.right, area.bottom});
    }
    void setCursorShape(HCURSOR, bool) override {}
    void warpPointer(int, int) override {}
    void keyboardFocus(HWND) override {}
    bool processEvents(int) override { return true; }

    std::vector<std::array<int, 4>> shown;
};

TEST_F(WindowTest, ReleasingAWindowContextShowsWhatWasDrawnThroughIt)
{
    PresentRecordingDisplay display;
    desktop().attachDisplay(&display);
    HWND top = topLevel(0, 0, 60, 40);
    HWND inner = child(top, 10, 5, 30, 20);
    struct Case
    {
        HWND window;
        std::vector<std::array<int, 4>> blits; // x, y, width, height in the window
        bool handedToGdiplus;
        std::vector<std::array<int, 4>> shown; // left, top, right, bottom in the top-level window
    };
    const Case cases[] = {
        {top, {{2, 3, 4, 5}}, false, {{2, 3, 6, 8}}},
        {top, {{2, 3, 4, 5}, {20, 1, 2, 2}}, false, {{2, 1, 22, 8}}},
        {inner, {{25, 15, 10, 10}}, false, {{35, 20, 40, 25}}}, // cut at the child's edge
        {top, {}, false, {}},                                   // nothing drawn, nothing shown
        {inner, {}, true, {{10, 5, 40, 25}}},                   // GDI+ may have drawn anywhere
    };
    for (const Case& c : cases) {
        display.shown.clear();
        HDC dc = GetDC(c.window);
        for (const auto& b : c.blits) {
            BitBlt(dc, b[0], b[1], b[2], b[3], nullptr, 0, 0, WHITENESS);
        }
        if (c.handedToGdiplus) {
            lx62::gdi::DCTarget target;
            ASSERT_TRUE(lx62::gdi::dcTarget(dc, target));
        }
        ReleaseDC(c.window, dc);
        EXPECT_EQ(display.shown, c.shown);
    }
    desktop().attachDisplay(nullptr);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedureAndUserDataHoldsAPointer)
{
    static HWND seen = nullptr;
    HWND top = topLevel(0, 0, 10, 10);
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(top, GWLP_WNDPROC));
    EXPECT_EQ(previous, &recordingProcedure);
    SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    WNDPROC replacement = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        *reinterpret_cast<HWND*>(GetWindowLongPtrW(w, GWLP_USERDATA)) = w;
        return CallWindowProcW(recordingProcedure, w, m, wp, lp);
    };
    EXPECT_EQ(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)),
              reinterpret_cast<LONG_PTR>(previous));
    messageLog().clear();
    SendMessageW(top, WM_USER + 1, 0, 0);
    EXPECT_EQ(seen, top);
    EXPECT_EQ(received(WM_USER + 1).size(), 1u);
}

} // namespace
} // namespace lx62::window::test
