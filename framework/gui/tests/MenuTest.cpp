// Menus with a scripted pop-up that chooses synchronously, the radio group of on/off buttons,
// and meter frames.
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/controls/ZMultiButton.h"
#include "framework/gui/controls/ZVuMeter.h"
#include "framework/gui/tests/ControlProbes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lx62::gui::test {
namespace {

// Chooses `choice` when opened (-1: the user dismisses the menu) and records where it opened.
class ScriptedMenuImp : public ZMatrixMenuImp
{
public:
    bool open(ZEvent&, const ZPoint& point, int, int, uint32_t) override
    {
        openedAt = getPopupPosition(point);
        ++opens;
        if (choice >= 0) {
            setChosenIndex(choice);
        }
        getOwner()->closePopup(choice >= 0);
        return false;
    }

    int32_t choice = -1;
    int opens = 0;
    ZPoint openedAt;
};

class MenuTest : public ::testing::Test
{
protected:
    MenuTest()
    {
        editor.attach(menu);
        menu.setStep(1.0f / 3.0f);
        for (const char* item : {"Low", "Mid", "High"}) {
            menu.addItem(item);
        }
    }

    ScriptedMenuImp* imp = new ScriptedMenuImp;
    EchoEditor editor;
    ZAnimMatrixMenu menu{&editor, {10, 20, 110, 40}, 6, imp};
    HeadlessEvent event;
};

TEST_F(MenuTest, TheValueChoosesAndChecksTheItem)
{
    menu.setValue(0.5f);
    EXPECT_EQ(menu.getChosenIndex(), 1);
    EXPECT_FALSE(menu.isItemChecked(0));
    EXPECT_TRUE(menu.isItemChecked(1));
    EXPECT_FALSE(menu.isItemChecked(2));
    menu.setValue(1.0f);
    EXPECT_EQ(menu.getChosenIndex(), 2);
    EXPECT_TRUE(menu.isItemChecked(2));
    EXPECT_FALSE(menu.isItemChecked(1));
}

TEST_F(MenuTest, AChoiceInThePopupBroadcastsAndComesBackAsTheValue)
{
    menu.setValue(1.0f);
    imp->choice = 0;
    menu.mouseDown(event, {50, 30}, 1, 0, 0);
    EXPECT_EQ(imp->opens, 1);
    EXPECT_EQ(editor.values(), std::vector<float>{0.0f});
    EXPECT_EQ(menu.getChosenIndex(), 0);
    EXPECT_TRUE(menu.isItemChecked(0));
    EXPECT_EQ(editor.getPopupPane(), nullptr);

    // Dismissed: nothing is sent.
    imp->choice = -1;
    menu.mouseDown(event, {50, 30}, 1, 0, 1000);
    EXPECT_EQ(editor.values().size(), 1u);
}

TEST_F(MenuTest, ItemsInsertRemoveAndCopyTheirTexts)
{
    EXPECT_TRUE(menu.insertItem(1, "Between"));
    EXPECT_TRUE(menu.insertItem(7, "Last"));
    char text[256] = {};
    ASSERT_TRUE(menu.getItemText(1, text, 255));
    EXPECT_STREQ(text, "Between");
    ASSERT_TRUE(menu.getItemText(4, text, 255));
    EXPECT_STREQ(text, "Last");
    char small[8];
    std::memset(small, '#', sizeof small);
    ASSERT_TRUE(menu.getItemText(1, small, 4));
    EXPECT_STREQ(small, "Betw");
    EXPECT_FALSE(menu.getItemText(9, text, 255));
    EXPECT_FALSE(menu.removeItem(-1));
    EXPECT_TRUE(menu.removeItem(1));
    EXPECT_EQ(menu.getItemCount(), 4);

    // Long texts keep 255 bytes and never split a UTF-8 character.
    std::string longText(254, 'a');
    longText += "\xC3\xA9\xC3\xA9"; // two 2-byte characters past the limit
    menu.setItemText(0, longText.c_str());
    menu.getItemText(0, text, 255);
    EXPECT_EQ(std::strlen(text), 254u);
}

TEST_F(MenuTest, ArrowUpWithNoChosenItemDoesNothing)
{
    menu.removeAllItems();
    menu.setValue(0.5f); // position 1 of 3
    EXPECT_EQ(menu.getChosenIndex(), -1);
    EXPECT_TRUE(menu.keyDown(event, 0, 0, ZControl::kKeyArrowUp, 0));
    EXPECT_TRUE(editor.sent.empty());
}

TEST_F(MenuTest, PopupPositionsFollowTheHitRectangle)
{
    struct Case
    {
        int32_t kind;
        ZPoint at;
    };
    const Case cases[] = {{1, {10, 20}}, {2, {10, 40}}, {3, {110, 20}}, {4, {110, 40}},
                          {5, {60, 20}}, {6, {60, 40}}, {0, {33, 44}}};
    for (const Case& c : cases) {
        menu.setPositionKind(c.kind);
        EXPECT_EQ(imp->getPopupPosition({33, 44}), c.at) << c.kind;
    }
}

TEST(BoundMenu, ItemsComeFromTheStorageAndTheTextFromTheParameter)
{
    static constexpr const char* kItems[] = {"Soft", "Warm", "Hard", nullptr};
    const ZParameterInfo infos[] = {{kParameterList, 0.0f, 2.0f, 0.0f, "Mode", "", nullptr, kItems, 0, 0}};
    const float values[] = {2.0f};
    const ZProgramInfo program{"Init", values};
    ZParameterStorageBase storage;
    storage.initialize(infos, &program, 1, 1);

    EchoEditor editor;
    ZDrawMatrixMenu menu(&editor, {0, 0, 60, 16}, 0);
    menu.setParameterStorage(&storage);
    EXPECT_EQ(menu.getItemCount(), 3);
    EXPECT_EQ(menu.getChosenIndex(), 2);
    char text[256] = {};
    menu.getDisplayText(text, 255);
    EXPECT_STREQ(text, "Hard");
    menu.updateFromStorage(5); // another tag: items stay
    EXPECT_EQ(menu.getItemCount(), 3);

    ZDrawMatrixMenu unbound(&editor, {0, 0, 60, 16}, 9);
    unbound.setStep(0.5f);
    unbound.addItem("Off");
    unbound.addItem("On");
    unbound.setValue(1.0f);
    unbound.getDisplayText(text, 255);
    EXPECT_STREQ(text, "On");
}

class MultiButtonTest : public ::testing::Test
{
protected:
    MultiButtonTest()
    {
        editor.attach(group);
        group.setStep(1.0f / 3.0f);
        for (int32_t i = 0; i < 3; ++i) {
            buttons[i] = new ZOnOffButton(&editor, {100 + 30 * i, 50, 120 + 30 * i, 70}, 8);
            group.addButton(i, buttons[i]);
        }
        group.addButton(0, buttons[0]); // already in: ignored
        group.addButton(0, nullptr);
        group.setValue(0.5f); // position 1
    }

    void click(int32_t button, uint32_t t)
    {
        const ZPoint p{110 + 30 * button, 60};
        group.mouseDown(event, p, 1, 0, t);
        group.mouseUp(event, p, 0, 0, t + 40);
    }

    EchoEditor editor;
    ZMultiButton group{&editor, 8};
    ZOnOffButton* buttons[3] = {};
    HeadlessEvent event;
};

TEST_F(MultiButtonTest, PressingAnotherButtonSelectsItsPosition)
{
    EXPECT_TRUE(buttons[1]->getBoolValue());
    click(2, 0);
    EXPECT_EQ(editor.values(), std::vector<float>{1.0f});
    EXPECT_TRUE(buttons[2]->getBoolValue());
    EXPECT_FALSE(buttons[1]->getBoolValue());
}

TEST_F(MultiButtonTest, SwitchingTheCurrentButtonOffSelectsTheReleaseIndex)
{
    click(1, 0);
    EXPECT_EQ(editor.values(), std::vector<float>{0.0f});
    EXPECT_TRUE(buttons[0]->getBoolValue());

    editor.sent.clear();
    group.setValue(0.5f);
    group.setReleaseIndex(-1);
    click(1, 1000);
    EXPECT_TRUE(editor.sent.empty());
    EXPECT_TRUE(buttons[1]->getBoolValue());
}

TEST_F(MultiButtonTest, OverlappingButtonsPressLastAndHitFirst)
{
    auto* over = new ZOnOffButton(&editor, {100, 50, 120, 70}, 8); // on top of button 0
    group.addButton(2, over);
    EXPECT_EQ(group.onHitTest(event, {110, 60}, 1, 0, 0), 1);
    click(0, 0);
    EXPECT_EQ(editor.values(), std::vector<float>{1.0f}); // position 2: the button added last
    EXPECT_EQ(group.onHitTest(event, {500, 60}, 1, 0, 0), 0);
}

TEST(VuMeter, FramesTruncateAndStayInTheStrip)
{
    EchoEditor editor;
    ZAnimVuMeter meter(&editor, {0, 0, 10, 40}, 0);
    meter.setAnimStrip(nullptr, 10, 0, {});
    EXPECT_FALSE(meter.isMouseEnabled());
    struct Case
    {
        float level;
        int frame;
    };
    // The editor's fade gives 0.9048373 after one idle and 0.3678786 after ten.
    const Case cases[] = {{0.49f, 4}, {0.95f, 9}, {1.0f, 9}, {0.9048373f, 9}, {0.3678786f, 3}, {0.0f, 0}};
    for (const Case& c : cases) {
        meter.setParameter(0, c.level);
        EXPECT_EQ(meter.currentFrame(false), c.frame) << c.level;
    }
    HeadlessEvent event;
    EXPECT_FALSE(meter.mouseDown(event, {5, 5}, 1, 0, 0));
}

} // namespace
} // namespace lx62::gui::test
