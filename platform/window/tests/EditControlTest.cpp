#include "platform/window/tests/WindowTestSupport.h"

#include <string>

namespace lx62::window::test {
namespace {

class EditControlTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        top_ = topLevel(100, 100, 300, 100);
        edit_ = CreateWindowExW(0, u"EDIT", u"12.5", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 30, 120, 20,
                                top_, nullptr, nullptr, nullptr);
        ASSERT_NE(edit_, nullptr);
        desktop().pump();
    }
    std::u16string text(int size = 256) const
    {
        std::u16string buffer(static_cast<size_t>(size), u'\0');
        const int n = GetWindowTextW(edit_, buffer.data(), size);
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }
    void type(int key, bool shift = false)
    {
        if (shift) {
            desktop().pressKey(VK_SHIFT);
        }
        desktop().pressKey(key);
        desktop().releaseKey(key);
        if (shift) {
            desktop().releaseKey(VK_SHIFT);
        }
        desktop().pump();
    }
    std::pair<DWORD, DWORD> selection() const
    {
        DWORD from = 0, to = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }

    HWND top_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(EditControlTest, TypingReplacesTheSelectionWithinTheLimit)
{
    EXPECT_EQ(text(), u"12.5");
    SetFocus(edit_);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{4}));
    SendMessageW(edit_, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 5);
    type('3');
    type('K', true);
    EXPECT_EQ(text(), u"3K");
    for (int key : {'1', '2', '3', '4'}) {
        type(key);
    }
    EXPECT_EQ(text(), u"3K123") << "the fifth character is the last one taken";
    type(VK_BACK);
    type(VK_LEFT);
    type(VK_DELETE);
    EXPECT_EQ(text(), u"3K1");
    type(VK_HOME);
    type(0xBD); // minus
    EXPECT_EQ(text(), u"-3K1");
    type(VK_RETURN);
    type(VK_ESCAPE);
    type(VK_TAB);
    EXPECT_EQ(text(), u"-3K1") << "a single line takes no control characters";
    type(VK_END);
    type(VK_LEFT, true);
    type(VK_LEFT, true);
    EXPECT_EQ(selection(), std::make_pair(DWORD{2}, DWORD{4}));
    type('9');
    EXPECT_EQ(text(), u"-39");
}

TEST_F(EditControlTest, TextReadsBackCutToTheBufferAndFontAndMarginsAreKept)
{
    EXPECT_EQ(GetWindowTextLengthW(edit_), 4);
    EXPECT_EQ(text(3), u"12") << "size 3 holds two characters and the terminator";
    EXPECT_TRUE(SetWindowTextW(edit_, u"abc"));
    EXPECT_EQ(text(), u"abc");
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{0}));

    EXPECT_EQ(SendMessageW(edit_, WM_GETFONT, 0, 0), 0) << "the system font until one is set";
    LOGFONTW description{};
    description.lfHeight = 20;
    HFONT font = CreateFontIndirectW(&description);
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    EXPECT_EQ(SendMessageW(edit_, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    EXPECT_EQ(SendMessageW(edit_, EM_GETMARGINS, 0, 0), 0);
    DestroyWindow(edit_);
    EXPECT_TRUE(DeleteObject(font)) << "the field does not own its font";
}

TEST_F(EditControlTest, ShowsTextCaretAndSelectionWhenFocused)
{
    SetWindowTextW(edit_, u"8888");
    desktop().pump();
    // White field, dark text near the left edge.
    EXPECT_EQ(desktop().pixel(edit_, 110, 2), 0xFFFFFFu);
    bool dark = false;
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 20; ++y) {
            dark = dark || (desktop().pixel(edit_, x, y) & 0xFF) < 0x60;
        }
    }
    EXPECT_TRUE(dark) << "text drawn";
    SetFocus(edit_);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    desktop().pump();
    EXPECT_EQ(desktop().pixel(edit_, 3, 2), 0x0078D7u) << "the selection is highlighted";
    SetFocus(top_);
    desktop().pump();
    EXPECT_EQ(desktop().pixel(edit_, 3, 2), 0xFFFFFFu) << "not without the focus";
}

TEST_F(EditControlTest, AClickTakesTheFocusAndPlacesTheCaret)
{
    SetFocus(top_);
    messageLog().clear();
    desktop().moveMouse(100 + 20 + 115, 100 + 30 + 10);
    desktop().pressButton(VK_LBUTTON);
    desktop().releaseButton(VK_LBUTTON);
    desktop().pump();
    EXPECT_EQ(GetFocus(), edit_);
    EXPECT_EQ(received(WM_KILLFOCUS, top_).size(), 1u);
    EXPECT_EQ(selection(), std::make_pair(DWORD{4}, DWORD{4})) << "right of the text: the end";
    desktop().moveMouse(100 + 20 + 1, 100 + 30 + 10);
    desktop().pressButton(VK_LBUTTON);
    desktop().releaseButton(VK_LBUTTON);
    desktop().pump();
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{0}));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace lx62::window::test
