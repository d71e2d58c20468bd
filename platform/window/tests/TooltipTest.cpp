#include "platform/window/tests/WindowTestSupport.h"

#include <string>

namespace lx62::window::test {
namespace {

class TooltipTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        owner_ = topLevel(100, 100, 300, 200);
        tip_ =
            CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, nullptr, nullptr);
        ASSERT_NE(tip_, nullptr);
    }

    TOOLINFOW info(RECT rect = {}, const char16_t* text = nullptr)
    {
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = owner_;
        ti.uId = 0;
        ti.rect = rect;
        ti.lpszText = const_cast<LPWSTR>(text);
        return ti;
    }
    std::u16string text()
    {
        char16_t buffer[80] = {};
        TOOLINFOW ti = info();
        ti.lpszText = buffer;
        SendMessageW(tip_, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
        return buffer;
    }
    // Moves the mouse (screen coordinates) and lets the messages run.
    void moveTo(int x, int y)
    {
        desktop().moveMouse(x, y);
        desktop().pump();
    }

    HWND owner_ = nullptr;
    HWND tip_ = nullptr;
};

TEST_F(TooltipTest, ShowsAfterARestInTheToolAndHidesWhenTheMouseLeavesOrClicks)
{
    TOOLINFOW ti = info({10, 10, 60, 40}, u"This is a tooltip");
    ASSERT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 1);
    EXPECT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 0) << "same owner and id";

    moveTo(120, 120);
    desktop().advance(GetDoubleClickTime() - 10);
    EXPECT_FALSE(IsWindowVisible(tip_)) << "not before the rest";
    desktop().advance(20);
    ASSERT_TRUE(IsWindowVisible(tip_));
    RECT r{};
    GetWindowRect(tip_, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_GT(r.top, 120) << "below the cursor, out of its way";
    EXPECT_GT(r.right - r.left, 40) << "sized to the text";
    // The text is drawn: some pixel of the tip is darker than its background.
    bool ink = false;
    for (int x = 0; x < r.right - r.left - 2 && !ink; ++x) {
        for (int y = 2; y < r.bottom - r.top - 2 && !ink; ++y) {
            ink = (desktop().pixel(tip_, x + 1, y) & 0xFF) < 0x80;
        }
    }
    EXPECT_TRUE(ink);

    moveTo(200, 200); // outside the tool
    EXPECT_FALSE(IsWindowVisible(tip_));

    moveTo(121, 121);
    desktop().advance(GetDoubleClickTime() + 10);
    ASSERT_TRUE(IsWindowVisible(tip_));
    desktop().pressButton(VK_LBUTTON);
    desktop().pump();
    EXPECT_FALSE(IsWindowVisible(tip_));
    desktop().releaseButton(VK_LBUTTON);
    moveTo(122, 122);
    desktop().advance(GetDoubleClickTime() + 10);
    EXPECT_FALSE(IsWindowVisible(tip_)) << "no new tip until the mouse left the tool";
}

TEST_F(TooltipTest, DrawsEachLineOfAMultiLineTextBelowTheOther)
{
    // Shown one after the other; each tip's height and the ink in each line's band.
    struct Case
    {
        const char16_t* text;
        int lines;
    };
    int oneLine = 0;
    for (const Case& c :
         {Case{u"Not listed:", 1}, Case{u"Not listed:\nsong.vld: too short\nold.vld: unreadable", 3},
          Case{u"first\r\nsecond", 2}}) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        TOOLINFOW ti = info({10, 10, 60, 40}, c.text);
        ASSERT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 1);
        moveTo(120, 120);
        desktop().advance(GetDoubleClickTime() + 10);
        ASSERT_TRUE(IsWindowVisible(tip_));
        RECT r{};
        GetWindowRect(tip_, &r);
        const int height = r.bottom - r.top;
        if (c.lines == 1) {
            oneLine = height;
        } else {
            // Padding and border (6 px) once, a line's height per line (rounded once, not per line).
            EXPECT_GE(height - 6 + c.lines, c.lines * (oneLine - 6)) << "one line's height per line";
        }
        const double band = static_cast<double>(height - 6) / c.lines;
        for (int line = 0; line < c.lines; ++line) {
            bool ink = false;
            const int top = 3 + static_cast<int>(band * line),
                      bottom = 3 + static_cast<int>(band * (line + 1));
            for (int x = 1; x < r.right - r.left - 2 && !ink; ++x) {
                for (int y = top; y < bottom && !ink; ++y) {
                    ink = (desktop().pixel(tip_, x, y) & 0xFF) < 0x80;
                }
            }
            EXPECT_TRUE(ink) << "line " << line << " is drawn";
        }
        moveTo(200, 200);
        SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

TEST_F(TooltipTest, RectangleAndTextUpdatesPopAndTheOwnerStillGetsItsMessages)
{
    TOOLINFOW ti = info({}, u"This is a tooltip");
    ASSERT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 1);
    moveTo(150, 150);
    desktop().advance(2000);
    EXPECT_FALSE(IsWindowVisible(tip_)) << "an empty rectangle never shows";
    EXPECT_FALSE(received(WM_MOUSEMOVE, owner_).empty()) << "the hooked owner still sees its mouse";

    ti.rect = {40, 40, 80, 80};
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    const std::u16string grüße = u"Grüße \u266A \U0001D11E";
    ti.lpszText = const_cast<LPWSTR>(grüße.c_str());
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(text(), grüße);

    moveTo(151, 151);
    desktop().advance(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip_));
    SendMessageW(tip_, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip_));

    // The tool moves away from under the resting mouse: no tip shows for it.
    moveTo(100, 100);
    moveTo(150, 150);
    ti.rect = {0, 0, 10, 10};
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    desktop().advance(GetDoubleClickTime() + 1);
    EXPECT_FALSE(IsWindowVisible(tip_));

    // Auto-pop after ten initial delays.
    moveTo(105, 105);
    desktop().advance(GetDoubleClickTime() + 1);
    ASSERT_TRUE(IsWindowVisible(tip_));
    desktop().advance(10 * GetDoubleClickTime() + 1);
    EXPECT_FALSE(IsWindowVisible(tip_));
}

TEST_F(TooltipTest, EitherSideMayBeDestroyedFirst)
{
    TOOLINFOW ti = info({0, 0, 50, 50}, u"tip");
    ASSERT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 1);
    const LONG_PTR hooked = GetWindowLongPtrW(owner_, GWLP_WNDPROC);
    EXPECT_NE(hooked, reinterpret_cast<LONG_PTR>(&recordingProcedure));
    DestroyWindow(tip_);
    EXPECT_EQ(GetWindowLongPtrW(owner_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&recordingProcedure))
        << "the hook is undone";
    moveTo(110, 110);

    tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, nullptr, nullptr);
    ASSERT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)), 1);
    DestroyWindow(owner_);
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 0) << "an owner's tools go with it";
    desktop().advance(5000);
    EXPECT_TRUE(IsWindow(tip_));
}

} // namespace
} // namespace lx62::window::test
