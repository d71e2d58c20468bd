#include "platform/window/tests/WindowTestSupport.h"

#include <string>

namespace lx62::window::test {
namespace {

class MenuTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        owner_ = topLevel(100, 100, 400, 300);
        menu_ = CreatePopupMenu();
    }
    void TearDown() override
    {
        DestroyMenu(menu_);
        DesktopFixture::TearDown();
    }
    void add(UINT id, const char16_t* text, UINT type = MFT_STRING, UINT state = MFS_ENABLED)
    {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.wID = id;
        info.fType = type;
        info.fState = state;
        info.dwTypeData = const_cast<LPWSTR>(text);
        ASSERT_TRUE(InsertMenuItemW(menu_, static_cast<UINT>(GetMenuItemCount(menu_)), 1, &info));
    }
    static RECT itemRect(int index)
    {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, Desktop::instance().shownMenu(), static_cast<UINT>(index), &r));
        return r;
    }
    // Scripted for the menu's loop: a click in the middle of an item.
    void clickItemWhenShown(int index)
    {
        desktop().whenIdle([this, index] {
            const RECT r = itemRect(index);
            desktop().moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            desktop().pressButton(VK_LBUTTON);
            desktop().releaseButton(VK_LBUTTON);
        });
    }
    void pressWhenShown(int key)
    {
        desktop().whenIdle([this, key] {
            desktop().pressKey(key);
            desktop().releaseKey(key);
        });
    }

    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(MenuTest, ItemsReadBackAsInserted)
{
    add(20000, u"One");
    add(20001, u"Two", MFT_MENUBARBREAK, MFS_CHECKED | MFS_GRAYED);
    EXPECT_TRUE(AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuItemCount(menu_), 3);
    char16_t buffer[8] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = 8;
    ASSERT_TRUE(GetMenuItemInfoW(menu_, 1, 1, &info));
    EXPECT_EQ(info.wID, 20001u);
    EXPECT_EQ(info.fType, MFT_MENUBARBREAK);
    EXPECT_EQ(info.fState, MFS_CHECKED | MFS_GRAYED);
    EXPECT_EQ(std::u16string(buffer), u"Two");
    EXPECT_EQ(info.cch, 3u);
    info.cch = 8;
    ASSERT_TRUE(GetMenuItemInfoW(menu_, 20000, 0, &info)) << "by identifier";
    EXPECT_EQ(std::u16string(buffer), u"One");
    info.cbSize = 40;
    EXPECT_FALSE(GetMenuItemInfoW(menu_, 0, 1, &info)) << "a wrong structure size";
    EXPECT_EQ(sizeof(MENUITEMINFOW), 80u);
}

TEST_F(MenuTest, ColumnsBreakAndAClickedItemIsReturned)
{
    for (int i = 0; i < 7; ++i) {
        add(static_cast<UINT>(20000 + i), u"Item", i > 0 && i % 3 == 0 ? MFT_MENUBARBREAK : MFT_STRING);
    }
    RECT r[7] = {};
    desktop().whenIdle([&] {
        EXPECT_EQ(desktop().shownMenu(), menu_);
        EXPECT_EQ(GetCapture(), desktop().menuWindow()) << "the menu has the mouse";
        for (int i = 0; i < 7; ++i) {
            r[i] = itemRect(i);
        }
    });
    clickItemWhenShown(4);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 150, 160, 0, owner_, nullptr), 20004);
    EXPECT_EQ(r[0].left, r[1].left);
    EXPECT_EQ(r[1].left, r[2].left);
    EXPECT_GT(r[3].left, r[2].right);
    EXPECT_EQ(r[3].top, r[0].top) << "a new column starts at the top";
    EXPECT_EQ(r[4].top, r[1].top);
    EXPECT_GT(r[6].left, r[5].right);
    EXPECT_EQ(r[0].left, 150 + 3) << "the menu opens at the point";
    EXPECT_EQ(r[0].top, 160 + 3);
    EXPECT_EQ(desktop().shownMenu(), nullptr);
    EXPECT_EQ(desktop().menuWindow(), nullptr);
    EXPECT_EQ(desktop().idleSteps(), 0u);
}

TEST_F(MenuTest, DisabledItemsCannotBeChosenAndEscapeOrAClickOutsideDismisses)
{
    add(1, u"On");
    add(2, u"Off", MFT_STRING, MFS_GRAYED);
    clickItemWhenShown(1);
    pressWhenShown(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 150, 160, 0, owner_, nullptr), 0);

    desktop().whenIdle([this] {
        desktop().moveMouse(390, 390);
        desktop().pressButton(VK_LBUTTON);
        desktop().releaseButton(VK_LBUTTON);
    });
    messageLog().clear();
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 150, 160, 0, owner_, nullptr), 0);
    desktop().pump();
    EXPECT_TRUE(received(WM_LBUTTONDOWN).empty()) << "the dismissing click goes nowhere else";
}

TEST_F(MenuTest, KeysMoveOverEnabledItemsAndReturnChooses)
{
    add(1, u"A");
    add(2, u"B", MFT_STRING, MFS_GRAYED);
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    add(3, u"C");
    for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        pressWhenShown(key);
    }
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr), 3);
}

TEST_F(MenuTest, WithoutReturnCommandTheOwnerGetsTheCommand)
{
    add(7, u"Seven");
    clickItemWhenShown(0);
    messageLog().clear();
    EXPECT_EQ(TrackPopupMenu(menu_, 0, 150, 160, 0, owner_, nullptr), 1);
    desktop().pump();
    ASSERT_EQ(received(WM_COMMAND, owner_).size(), 1u);
    EXPECT_EQ(received(WM_COMMAND, owner_)[0].wParam, 7u);
}

TEST_F(MenuTest, HeadlessWithNothingScriptedTheMenuIsDismissedAtOnce)
{
    add(1, u"One");
    SetTimer(owner_, 1, 30, nullptr); // a timer alone does not keep the menu open
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr), 0);
    EXPECT_FALSE(TrackPopupMenu(nullptr, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr));
    HMENU empty = CreatePopupMenu();
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr));
    DestroyMenu(empty);
}

TEST_F(MenuTest, CentredAndKeptOnTheScreen)
{
    add(1, u"A rather long item");
    RECT centred{}, kept{};
    desktop().whenIdle([&] {
        RECT window{};
        GetWindowRect(desktop().menuWindow(), &window);
        centred = window;
    });
    TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_CENTERALIGN, 500, 200, 0, owner_, nullptr);
    EXPECT_EQ(centred.left, 500 - (centred.right - centred.left) / 2);
    desktop().whenIdle([&] { GetWindowRect(desktop().menuWindow(), &kept); });
    TrackPopupMenu(menu_, TPM_RETURNCMD, 1915, 1075, 0, owner_, nullptr);
    EXPECT_EQ(kept.right, 1920);
    EXPECT_EQ(kept.bottom, 1080);
}

TEST_F(MenuTest, ShowsTheHotItemChecksAndAmpersandsAsTheSystemDoes)
{
    add(1, u"Plain");
    add(2, u"Checked", MFT_STRING, MFS_CHECKED);
    uint32_t hot = 0, cold = 0;
    bool checkDrawn = false;
    desktop().whenIdle([&] {
        const RECT r = itemRect(0);
        desktop().moveMouse(r.right - 3, (r.top + r.bottom) / 2);
    });
    desktop().whenIdle([&] {
        HWND w = desktop().menuWindow();
        RECT window{};
        GetWindowRect(w, &window);
        const RECT first = itemRect(0), second = itemRect(1);
        hot = desktop().pixel(w, first.right - 4 - window.left, first.top + 2 - window.top);
        cold = desktop().pixel(w, second.right - 4 - window.left, second.top + 2 - window.top);
        for (int x = second.left; x < second.left + 24; ++x) {
            for (int y = second.top; y < second.bottom; ++y) {
                checkDrawn = checkDrawn || desktop().pixel(w, x - window.left, y - window.top) == 0;
            }
        }
    });
    pressWhenShown(VK_ESCAPE);
    TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_, nullptr);
    EXPECT_EQ(hot, 0x91C9F7u);
    EXPECT_EQ(cold, 0xF2F2F2u);
    EXPECT_TRUE(checkDrawn);

    struct Case
    {
        std::u16string text, shown;
        int mnemonic;
    };
    for (const Case& c : {Case{u"A&&B", u"A&B", -1}, Case{u"&File", u"File", 0}, Case{u"x&", u"x", -1},
                          Case{u"a&b&c", u"abc", 1}}) {
        int mnemonic = -2;
        EXPECT_EQ(Desktop::menuLabel(c.text, &mnemonic), c.shown);
        EXPECT_EQ(mnemonic, c.mnemonic);
    }
}

} // namespace
} // namespace lx62::window::test
