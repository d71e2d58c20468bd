// The widget back-ends over the window layer, driven as a user would: the value box's text field
// (opened by a double-click, typed into with keys, closed by Return, Escape or the loss of
// focus) and the matrix menu shown as a pop-up menu and chosen from with the mouse or keys.
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/tests/RecordingCanvas.h"
#include "framework/gui/tests/TestFrame.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "framework/gui/windows/ZWinMatrixMenuImp.h"
#include "framework/gui/windows/ZWinTextEditImp.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lx62::gui::test {
namespace {

using lx62::window::Desktop;

float halfOf(float plain, float, float)
{
    return plain / 2000.0f;
}

void asNumber(float plain, char* text)
{
    std::snprintf(text, 256, "%g", static_cast<double>(plain));
}

class HookCountingEditor : public EchoEditor
{
public:
    void hostHook() override { ++hooks; }
    void setDirty(bool dirty) override { wholeViewDirty = dirty; }
    int hooks = 0;
    bool wholeViewDirty = false;
};

// A top-level frame at (200, 100) of the desktop, the way the editor's frame window holds the
// controls, with a scripted clock.
class WidgetBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop().reset();
        desktop().useClock(&clock_);
        frame_ = openTestFrame(u"TestFrame", 200, 100, 400, 300);
        ASSERT_NE(frame_, nullptr);
        input_ = std::make_unique<ZWinGDIEventImp>(frame_);
        event_ = std::make_unique<ZEvent>(input_.get());
        desktop().pump();
    }
    void TearDown() override
    {
        event_.reset();
        input_.reset();
        desktop().reset();
    }
    static Desktop& desktop() { return Desktop::instance(); }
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
    void type(const std::string& keys)
    {
        for (char c : keys) {
            type(c == '.' ? 0xBE : (c >= 'a' && c <= 'z' ? c - 32 : c));
        }
    }
    void doubleClick(ZPane& pane, ZPoint at)
    {
        pane.mouseDown(*event_, at, 1, 0, time_);
        pane.mouseUp(*event_, at, 0, 0, time_ + 50);
        pane.mouseDown(*event_, at, 1, 0, time_ + 100);
        pane.mouseUp(*event_, at, 0, 0, time_ + 150);
        time_ += 1000;
        desktop().pump();
    }

    lx62::window::ScriptedClock clock_{5000};
    HWND frame_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input_;
    std::unique_ptr<ZEvent> event_;
    uint32_t time_ = 10000;
};

class TextFieldTest : public WidgetBackendTest
{
protected:
    void SetUp() override
    {
        WidgetBackendTest::SetUp();
        field_ = new ZWinTextEditImpWithHandleEvent(frame_);
        box_ = std::make_unique<ZDrawTextEdit>(&editor_, ZRect{100, 50, 120, 60}, 7, field_);
        box_->setToNormalizedConverter(halfOf);
        box_->setTextConverter(asNumber);
        box_->setValue(0.25f);
        editor_.attach(*box_);
    }
    void TearDown() override
    {
        box_.reset();
        WidgetBackendTest::TearDown();
    }
    HWND fieldWindow() const { return field_->getFieldWindow(); }
    void open()
    {
        doubleClick(*box_, {110, 55});
        ASSERT_TRUE(field_->isOpen());
    }

    HookCountingEditor editor_;
    ZWinTextEditImpWithHandleEvent* field_ = nullptr;
    std::unique_ptr<ZDrawTextEdit> box_;
};

TEST_F(TextFieldTest, ASmallControlGetsACentredFieldOfTheMinimumSizeWithEverythingSelected)
{
    open();
    EXPECT_EQ(editor_.getPopupPane(), box_.get());
    ZRect r;
    field_->getRect(r);
    EXPECT_EQ(r, (ZRect{96, 48, 124, 62})) << "28 x 14 around the 20 x 10 control";
    RECT window{};
    GetWindowRect(fieldWindow(), &window);
    EXPECT_EQ(window.left, 200 + 96);
    EXPECT_EQ(window.top, 100 + 48);
    ZRect drawn, hit;
    box_->getDrawRect(drawn);
    box_->getHitRect(hit);
    EXPECT_EQ(drawn, r);
    EXPECT_EQ(hit, r);

    EXPECT_EQ(GetFocus(), fieldWindow());
    EXPECT_EQ(SendMessageW(fieldWindow(), EM_GETLIMITTEXT, 0, 0), 255);
    EXPECT_EQ(SendMessageW(fieldWindow(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    DWORD from = 9, to = 0;
    SendMessageW(fieldWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, static_cast<DWORD>(GetWindowTextLengthW(fieldWindow())));
    EXPECT_GT(to, 0u) << "the value's text";
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(fieldWindow(), WM_GETFONT, 0, 0)),
                           sizeof font, &font));
    EXPECT_EQ(font.lfHeight, 14) << "as high as the field";

    ZTextEditImp* same = box_->getField();
    EXPECT_FALSE(same->open(*event_, {110, 55}, 9, 0, time_)) << "one field at a time";
    EXPECT_FALSE(box_->onMouseWheel(*event_, {110, 55}, 1, time_)) << "the wheel waits while typing";
    EXPECT_TRUE(editor_.sent.empty());
}

// The open field is drawn in the colours of the box it edits, the selection a tint of its text;
// without them in the platform's light look. The text keeps a margin from the field's edges.
TEST_F(TextFieldTest, TheOpenFieldTakesTheColoursOfItsBox)
{
    struct Shown
    {
        uint32_t face = 0, selection = 0;
        bool edgesClear = true; // the columns of the margins show only the face
        bool text = false; // a pixel of the selected text in (nearly) the text colour
    };
    box_->setValue(1.0f); // "1": short enough for the field's full font size
    auto show = [&](uint32_t textColour) {
        open();
        desktop().pump();
        Shown seen;
        RECT r{};
        GetClientRect(fieldWindow(), &r);
        seen.face = desktop().pixel(fieldWindow(), r.right - 1, r.bottom / 2);
        seen.selection = desktop().pixel(fieldWindow(), ZWinTextEditImp::kTextMargin, 0);
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < ZWinTextEditImp::kTextMargin; ++x) {
                seen.edgesClear = seen.edgesClear && desktop().pixel(fieldWindow(), x, y) == seen.face;
            }
        }
        for (int x = 0; x < r.right && !seen.text; ++x) {
            for (int y = 0; y < r.bottom && !seen.text; ++y) {
                const uint32_t p = desktop().pixel(fieldWindow(), x, y);
                seen.text = std::abs(int(p >> 16 & 0xFF) - int(textColour >> 16 & 0xFF)) < 24 &&
                            std::abs(int(p >> 8 & 0xFF) - int(textColour >> 8 & 0xFF)) < 24 &&
                            std::abs(int(p & 0xFF) - int(textColour & 0xFF)) < 24;
            }
        }
        type(VK_ESCAPE);
        EXPECT_FALSE(field_->isOpen());
        return seen;
    };
    const Shown plain = show(0xFFFFFF);
    EXPECT_EQ(plain.face, 0xFFFFFFu);
    EXPECT_EQ(plain.selection, 0x0078D7u);
    EXPECT_TRUE(plain.text);
    EXPECT_TRUE(plain.edgesClear) << "the text keeps off the left edge";

    field_->setColours(ZTextEditColours{ZColor{29, 32, 41}, ZColor{216, 221, 230}});
    const Shown styled = show(0xD8DDE6);
    EXPECT_EQ(styled.face, 0x1D2029u);
    EXPECT_EQ(styled.selection, 0x686C75u) << "four tenths text over the face";
    EXPECT_TRUE(styled.text) << "the selected text in the box's own text colour";
    EXPECT_TRUE(styled.edgesClear);
    EXPECT_TRUE(editor_.sent.empty());
}

TEST_F(TextFieldTest, ReturnCommitsTheTypedValue)
{
    open();
    type("1.5k");
    char16_t shown[16] = {};
    GetWindowTextW(fieldWindow(), shown, 16);
    EXPECT_EQ(std::u16string(shown), u"1.5k") << "typing replaced the selected text";
    type(VK_RETURN);
    EXPECT_FALSE(field_->isOpen());
    EXPECT_FALSE(IsWindow(field_->getFieldWindow()));
    ASSERT_EQ(editor_.sent.size(), 1u);
    EXPECT_EQ(editor_.sent[0].first, 7);
    EXPECT_FLOAT_EQ(editor_.sent[0].second, 0.75f);
    EXPECT_EQ(editor_.getPopupPane(), nullptr);
    EXPECT_TRUE(editor_.wholeViewDirty);
}

TEST_F(TextFieldTest, EscapeFocusLossAndInvalidTextChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string keys;
        int closer; // a key, or 0 for the focus going back to the frame
    };
    for (const Case& c : {Case{"escape", "9", VK_ESCAPE}, Case{"focus loss", "9", 0},
                          Case{"invalid text", "5x", VK_RETURN}, Case{"two suffixes", "2kk", VK_RETURN}}) {
        SCOPED_TRACE(c.name);
        open();
        type(c.keys);
        if (c.closer) {
            type(c.closer);
        } else {
            SetFocus(frame_);
            desktop().pump();
        }
        EXPECT_FALSE(field_->isOpen());
        EXPECT_EQ(editor_.getPopupPane(), nullptr);
        EXPECT_TRUE(editor_.sent.empty());
    }
}

TEST_F(TextFieldTest, AllTwoHundredFiftyFiveTypedCharactersArriveAndUtf8IsCutWhole)
{
    open();
    type(std::string(260, '1'));
    EXPECT_EQ(GetWindowTextLengthW(fieldWindow()), 255) << "the limit";
    type(VK_RETURN);
    char text[256] = {};
    field_->getText(text, 255);
    EXPECT_EQ(std::strlen(text), 255u) << "the last typed character is kept";

    ZWinTextEditImp loose(frame_);
    loose.setText(std::string(254, 'a').append("\xC3\xA9").c_str());
    loose.getText(text, 255);
    EXPECT_EQ(std::strlen(text), 254u) << "a two-byte character that does not fit is left out whole";
    ZRect closed{1, 1, 1, 1};
    loose.getRect(closed);
    EXPECT_TRUE(closed.isZero());
    EXPECT_FALSE(loose.close(true));
}

TEST_F(TextFieldTest, ClosedTheBoxDrawsBackgroundAndTextInTheTextRectangle)
{
    class Exposed : public ZDrawTextEdit
    {
    public:
        using ZDrawTextEdit::getTextLayoutRect;
        using ZDrawTextEdit::ZDrawTextEdit;
    };
    EchoEditor editor;
    Exposed box(&editor, {100, 50, 160, 70}, 3);
    box.setTextStandardFont(ZColor{0, 0, 0}, 1, 2, 0);
    box.setTextConverter(asNumber);
    box.setTextRect({2, 0, 40, 12});
    ZRect t;
    box.getTextLayoutRect(t);
    EXPECT_EQ(t, (ZRect{102, 50, 140, 62}));
    box.setValue(0.5f);
    RecordingCanvas canvas;
    box.redraw(canvas, 0);
    bool drewText = false;
    for (const Call& call : canvas.calls()) {
        if (call.op == "drawText") {
            drewText = true;
            EXPECT_EQ(call.rect, t);
            EXPECT_FALSE(call.text.empty()) << "the value's text, brought up to date";
        }
    }
    EXPECT_TRUE(drewText);
    box.setTextRect({});
    box.getTextLayoutRect(t);
    EXPECT_EQ(t, (ZRect{100, 50, 160, 70})) << "no text rectangle: the draw rectangle";
}

class PopupMenuTest : public WidgetBackendTest
{
protected:
    void SetUp() override
    {
        WidgetBackendTest::SetUp();
        imp_ = new ZWinMatrixMenuImp(frame_);
        menu_ = std::make_unique<ZDrawMatrixMenu>(&editor_, ZRect{40, 30, 100, 46}, 5, imp_);
        editor_.attach(*menu_);
        for (const char* item : {"Zero", "One", "Two", "A&B", "Four", "Five", "Six"}) {
            menu_->addItem(item);
        }
        menu_->setStep(1.0f / 6.0f);
        menu_->setItemsPerColumn(3);
        menu_->setItemEnabled(2, false);
        menu_->setChosenIndex(1);
        menu_->checkOnly(1);
    }
    void TearDown() override
    {
        menu_.reset();
        WidgetBackendTest::TearDown();
    }
    void clickItemWhenShown(int index)
    {
        desktop().whenIdle([index] {
            RECT r{};
            GetMenuItemRect(nullptr, desktop().shownMenu(), static_cast<UINT>(index), &r);
            desktop().moveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            desktop().pressButton(VK_LBUTTON);
            desktop().releaseButton(VK_LBUTTON);
        });
    }

    HookCountingEditor editor_;
    ZWinMatrixMenuImp* imp_ = nullptr;
    std::unique_ptr<ZDrawMatrixMenu> menu_;
};

TEST_F(PopupMenuTest, ItemsShowInColumnsWithChecksGrayingAndLiteralAmpersands)
{
    std::vector<MENUITEMINFOW> items(7);
    std::vector<std::u16string> texts(7);
    RECT first{};
    desktop().whenIdle([&] {
        HMENU shown = desktop().shownMenu();
        ASSERT_EQ(GetMenuItemCount(shown), 7);
        for (UINT i = 0; i < 7; ++i) {
            char16_t text[64] = {};
            items[i].cbSize = sizeof(MENUITEMINFOW);
            items[i].fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
            items[i].dwTypeData = text;
            items[i].cch = 64;
            GetMenuItemInfoW(shown, i, 1, &items[i]);
            texts[i] = text;
        }
        GetMenuItemRect(nullptr, shown, 0, &first);
    });
    desktop().whenIdle([] {
        desktop().pressKey(VK_ESCAPE);
        desktop().releaseKey(VK_ESCAPE);
    });
    EXPECT_FALSE(menu_->mouseDown(*event_, {50, 35}, 1, 0, time_));
    for (UINT i = 0; i < 7; ++i) {
        EXPECT_EQ(items[i].wID, 20000 + i);
        EXPECT_EQ(items[i].fType, i == 3 || i == 6 ? MFT_MENUBARBREAK : MFT_STRING) << i;
    }
    EXPECT_EQ(items[1].fState, MFS_CHECKED);
    EXPECT_EQ(items[2].fState, MFS_DISABLED);
    EXPECT_EQ(items[0].fState, 0u);
    EXPECT_EQ(texts[3], u"A&&B");
    EXPECT_EQ(Desktop::menuLabel(texts[3]), u"A&B") << "shown as itself";
    EXPECT_EQ(first.left, 200 + 100 + 3) << "position kind 4: the right-bottom corner of the control";
    EXPECT_EQ(first.top, 100 + 46 + 3);
    EXPECT_EQ(editor_.hooks, 1);
    EXPECT_TRUE(editor_.sent.empty()) << "Escape: no commit";
    EXPECT_EQ(menu_->getChosenIndex(), 1);
}

// The shown list wears the colours its editor gives it: face, frame, the hot item and its text;
// without them the platform's light look.
TEST_F(PopupMenuTest, TheShownListTakesTheColoursItsEditorGives)
{
    struct Shown
    {
        uint32_t face = 0, frame = 0, hot = 0;
        bool hotText = false;
    };
    auto show = [&] {
        Shown seen;
        desktop().whenIdle([] {
            RECT r{};
            GetMenuItemRect(nullptr, desktop().shownMenu(), 0, &r);
            // From elsewhere in the item: the second list opens where the first left the
            // pointer, and a pointer that has not moved since the list opened lights nothing.
            desktop().moveMouse(r.left + 3, (r.top + r.bottom) / 2);
        });
        desktop().whenIdle([] {
            RECT r{};
            GetMenuItemRect(nullptr, desktop().shownMenu(), 0, &r);
            desktop().moveMouse(r.left + 2, (r.top + r.bottom) / 2);
        });
        desktop().whenIdle([&] {
            HWND w = desktop().menuWindow();
            RECT window{}, hot{}, cold{};
            GetWindowRect(w, &window);
            GetMenuItemRect(nullptr, desktop().shownMenu(), 0, &hot);
            GetMenuItemRect(nullptr, desktop().shownMenu(), 1, &cold);
            seen.face = desktop().pixel(w, cold.right - 3 - window.left, cold.top + 2 - window.top);
            seen.frame = desktop().pixel(w, 0, 0);
            seen.hot = desktop().pixel(w, hot.left + 2 - window.left, hot.top + 2 - window.top);
            for (int x = hot.left; x < hot.right && !seen.hotText; ++x) {
                for (int y = hot.top; y < hot.bottom && !seen.hotText; ++y) {
                    const uint32_t p = desktop().pixel(w, x - window.left, y - window.top);
                    seen.hotText = (p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x50;
                }
            }
        });
        desktop().whenIdle([] {
            desktop().pressKey(VK_ESCAPE);
            desktop().releaseKey(VK_ESCAPE);
        });
        menu_->mouseDown(*event_, {50, 35}, 1, 0, time_);
        return seen;
    };
    const Shown plain = show();
    EXPECT_EQ(plain.face, 0xF2F2F2u);
    imp_->setColours(ZMenuColours{ZColor{29, 32, 41}, ZColor{108, 140, 255}, ZColor{216, 221, 230},
                                  ZColor{106, 112, 128}, ZColor{63, 208, 168}, ZColor{10, 16, 32}});
    const Shown styled = show();
    EXPECT_EQ(styled.face, 0x1D2029u);
    EXPECT_EQ(styled.frame, 0x6C8CFFu);
    EXPECT_EQ(styled.hot, 0x3FD0A8u);
    EXPECT_TRUE(styled.hotText) << "the hot item's text in its own dark colour";
}

TEST_F(PopupMenuTest, ChoosingTheFifthItemCommitsIndexFourAndAGrayedItemCannotBeChosen)
{
    clickItemWhenShown(2); // grayed: stays open
    clickItemWhenShown(4);
    menu_->mouseDown(*event_, {50, 35}, 1, 0, time_);
    EXPECT_EQ(desktop().idleSteps(), 0u);
    ASSERT_EQ(editor_.sent.size(), 1u);
    EXPECT_EQ(editor_.sent[0].first, 5);
    EXPECT_EQ(menu_->getChosenIndex(), 4) << "the value came back from the editor";
    EXPECT_EQ(editor_.getPopupPane(), nullptr);
    EXPECT_EQ(desktop().shownMenu(), nullptr);
}

TEST_F(PopupMenuTest, CentredKindsAndTheKeyboard)
{
    menu_->setPositionKind(6);
    RECT window{};
    desktop().whenIdle([&] { GetWindowRect(desktop().menuWindow(), &window); });
    for (int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        desktop().whenIdle([key] {
            desktop().pressKey(key);
            desktop().releaseKey(key);
        });
    }
    menu_->mouseDown(*event_, {50, 35}, 1, 0, time_);
    EXPECT_EQ((window.left + window.right) / 2, 200 + 70) << "centred under the control";
    EXPECT_EQ(window.top, 100 + 46);
    EXPECT_EQ(menu_->getChosenIndex(), 3) << "down three times passes over the grayed item";
}

} // namespace
} // namespace lx62::gui::test
