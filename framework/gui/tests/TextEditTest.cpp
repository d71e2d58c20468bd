// Value boxes with a scripted text field: double-click opens it, Return commits what was typed,
// Escape and focus loss cancel, invalid text changes nothing; vertical drags with fine steps and
// rebasing at the ends.
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/text/ZTextEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace lx62::gui::test {
namespace {

// A field the test types into; like the platform one it holds at most 255 bytes.
class ScriptedField : public ZTextEditImp
{
public:
    void getRect(ZRect& out) override { out = ZRect(100, 50, 140, 62); }
    void setText(const char* text) override { typed = std::string(text).substr(0, 255); }
    void getText(char* buffer, int32_t length) override
    {
        const size_t n = std::min(typed.size(), static_cast<size_t>(length));
        std::memcpy(buffer, typed.data(), n);
        buffer[n] = '\0';
        buffer[length] = '\0';
    }
    bool open(ZEvent&, const ZPoint&, int, int, uint32_t) override { return opened = true; }
    bool close(bool) override
    {
        opened = false;
        return true;
    }
    bool isOpen() override { return opened; }

    void type(const std::string& text) { typed = text.substr(0, 255); }
    void pressReturn() { getOwner()->closePopup(true); }
    void pressEscape() { getOwner()->closePopup(false); }
    void loseFocus() { getOwner()->closePopup(false); }

    std::string typed;
    bool opened = false;
};

float halfOf(float plain, float, float)
{
    return plain / 2000.0f;
}

void twoDecimals(float plain, char* text)
{
    std::snprintf(text, 256, "%.2f", static_cast<double>(plain));
}

class TextEditTest : public ::testing::Test
{
protected:
    TextEditTest() { editor.attach(box); }

    void doubleClick()
    {
        box.mouseDown(event, {110, 55}, 1, 0, time);
        box.mouseUp(event, {110, 55}, 0, 0, time + 50);
        box.mouseDown(event, {110, 55}, 1, 0, time + 100);
        time += 1000;
    }

    ScriptedField* field = new ScriptedField;
    EchoEditor editor;
    ZTextEdit box{&editor, {100, 50, 140, 62}, 7, field};
    HeadlessEvent event;
    uint32_t time = 10000;
};

TEST_F(TextEditTest, ReturnCommitsValidTextAndEscapeOrFocusLossCancel)
{
    box.setToNormalizedConverter(halfOf);
    doubleClick();
    ASSERT_TRUE(field->opened);
    EXPECT_EQ(editor.getPopupPane(), &box);
    field->type("1.5k");
    field->pressReturn();
    EXPECT_FALSE(field->opened);
    EXPECT_EQ(editor.getPopupPane(), nullptr);
    EXPECT_EQ(editor.values(), std::vector<float>{0.75f});

    // Plain functions, not member-function pointers: g++'s UBSan misreads calls through those.
    using End = void (*)(ScriptedField&);
    const End escape = [](ScriptedField& f) { f.pressEscape(); };
    const End focusLost = [](ScriptedField& f) { f.loseFocus(); };
    const End enter = [](ScriptedField& f) { f.pressReturn(); };
    struct Case
    {
        const char* typed;
        End end;
    };
    const Case nothing[] = {{"0.2k", escape}, {"0.2k", focusLost}, {"", enter},    {"abc", enter}, {"5x", enter},
                            {"2kk", enter},   {"nan", enter},      {"-inf", enter}, {"0x10", enter}};
    for (const Case& c : nothing) {
        doubleClick();
        ASSERT_TRUE(field->opened) << c.typed;
        field->type(c.typed);
        c.end(*field);
        EXPECT_FALSE(field->opened);
        EXPECT_EQ(editor.values().size(), 1u) << c.typed;
    }
}

// A number beyond the range, however large, takes the nearer end; one that comes to the end the
// box already stands at sends nothing, as an unchanged text does.
TEST_F(TextEditTest, NumbersBeyondTheRangeTakeItsNearerEnd)
{
    box.setToNormalizedConverter(halfOf);
    for (const std::string& typed : {std::string("3k"), std::string(255, '9'), std::string("-5"),
                                     "-" + std::string(254, '9'), std::string("1M")}) {
        doubleClick();
        field->type(typed);
        field->pressReturn();
    }
    EXPECT_EQ(editor.values(), (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

TEST_F(TextEditTest, TheLastOfTwoHundredFiftyFiveTypedCharactersIsKept)
{
    doubleClick();
    field->type(std::string(252, ' ').append("0.5"));
    field->pressReturn();
    EXPECT_EQ(editor.values(), std::vector<float>{0.5f});
}

TEST_F(TextEditTest, TheFieldShowsTheValueAndTakesInputWhileOpen)
{
    box.setValue(0.25f);
    box.setValueToTextCallback(twoDecimals);
    doubleClick();
    EXPECT_EQ(field->typed, "0.25");
    // The wheel is ignored while the field is open.
    EXPECT_FALSE(box.mouseWheel(event, {110, 55}, 3, time));
    field->pressEscape();
    EXPECT_TRUE(box.mouseWheel(event, {110, 55}, 3, time));
}

TEST_F(TextEditTest, EditModesDecideWhatPressesDo)
{
    // Mode 1: a single press does nothing, a double click opens.
    box.setEditMode(ZTextEdit::kOpenOnDoubleClick);
    EXPECT_FALSE(box.mouseDown(event, {110, 55}, 1, 0, 100));
    EXPECT_TRUE(editor.sent.empty());
    // Mode 2: even a double click drags.
    box.setEditMode(ZTextEdit::kVerticalDrag);
    box.setValue(0.5f);
    EXPECT_TRUE(box.mouseDown(event, {110, 55}, 1, 0, 200));
    EXPECT_TRUE(box.mouseDown(event, {110, 55}, 1, 0, 250));
    EXPECT_FALSE(field->opened);
    box.mouseMoved(event, {110, 45}, 1, 0, 280);
    EXPECT_FLOAT_EQ(box.getValue(), 0.6f);
    // Mode 0: no mouse input at all.
    box.setEditMode(0);
    EXPECT_FALSE(box.isMouseEnabled());
}

TEST_F(TextEditTest, FineDragsAndRebasingAtTheTop)
{
    box.setValue(0.5f);
    box.mouseDown(event, {110, 55}, 1, 1, 0);
    box.mouseMoved(event, {110, 35}, 1, 1, 30);
    EXPECT_FLOAT_EQ(box.getValue(), 0.55f);
    // Letting go of shift restarts from the value reached.
    box.mouseMoved(event, {110, 25}, 1, 0, 60);
    EXPECT_FLOAT_EQ(box.getValue(), 0.65f);

    box.setValue(0.98f);
    box.mouseDown(event, {110, 55}, 1, 0, 1000);
    box.mouseMoved(event, {110, 40}, 1, 0, 1030);
    EXPECT_EQ(box.getValue(), 1.0f);
    box.mouseMoved(event, {110, 41}, 1, 0, 1060);
    EXPECT_FLOAT_EQ(box.getValue(), 0.99f);
}

} // namespace
} // namespace lx62::gui::test
