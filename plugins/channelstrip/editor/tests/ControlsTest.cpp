// The strip's own controls driven through the editor's input calls with scripted times: the
// touched state of the knobs and its hold time, the Morph knob's easing and edited look, the
// knee switch's zones, the on/off switches' click rectangle, the meters' scales and the name
// button's text.
#include "framework/gui/tests/RecordingCanvas.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Dials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Panels.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Switches.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {

using lx62::gui::test::RecordingCanvas;

class ControlsTest : public ChStripEditorTest
{
protected:
    bool key(int code, uint32_t t)
    {
        const bool taken = editor_->keyDown(event_, 0, 0, code, t);
        editor_->keyUp(event_, 0, 0, code, t);
        return taken;
    }
    void idle(uint32_t t, ZPoint p = {0, 0}) { editor_->idle(event_, p, 0, 0, t); }
};

// --- Touched state -------------------------------------------------------------------------------

class DriveDialTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        open([this](TestEditor& e) {
            dial_ = createDriveDial(&e, kRect, kCsDrive, e.getBitmap("vlcs_knb_drv.png"), e.getBitmap("vlcs_bak.png"),
                                    101, 56, 4, 30, 330, 28, 28, 0, 1, 2);
            e.addControl(dial_);
        });
    }
    static constexpr ZRect kRect{174, 163, 230, 219};
    static constexpr ZPoint kCentre{202, 191};
    ZXKM_DriveDial* dial_ = nullptr;
};

TEST_F(DriveDialTest, TouchedStateBeginsOnceAndEndsAfterTheHoldTime)
{
    struct Step
    {
        char kind; // w wheel, d down, m move, u up, k value key, o other key, i idle, x disable
        uint32_t time;
        Codes codes; // all codes sent so far
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"wheel steps renew the time",
         {{'w', 1000, {1}}, {'w', 1500, {1}}, {'w', 2000, {1}}, {'i', 3999, {1}}, {'i', 4000, {1, 0}}, {'i', 9000, {1, 0}}}},
        {"a drag holds it until 2000 ms after the last move",
         {{'d', 1000, {1}}, {'m', 1800, {1}}, {'u', 1900, {1}}, {'i', 3799, {1}}, {'i', 3800, {1, 0}}}},
        {"value keys touch it, other keys do not",
         {{'o', 1000, {}}, {'i', 4000, {}}, {'k', 5000, {1}}, {'k', 6000, {1}}, {'i', 7999, {1}}, {'i', 8000, {1, 0}}}},
        {"disabling ends it at the next idle", {{'w', 1000, {1}}, {'x', 1001, {1}}, {'i', 1002, {1, 0}}}},
        {"the tick count wraps", {{'w', 0xFFFFFF00u, {1}}, {'i', 0x600, {1}}, {'i', 0x6D0, {1, 0}}}},
    };
    for (const Case& c : cases) {
        dial_->setEnabled(true);
        dial_->deactivate(false);
        editor_->activity.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case 'w':
                wheel(kCentre, 1, s.time);
                break;
            case 'd':
                down(kCentre, s.time);
                break;
            case 'm':
                move(ZPoint{kCentre.x, kCentre.y - 10}, s.time);
                break;
            case 'u':
                up(ZPoint{kCentre.x, kCentre.y - 10}, s.time);
                break;
            case 'k':
            case 'o':
                editor_->setFocusPane(dial_);
                key(s.kind == 'k' ? 16 : 5, s.time);
                break;
            case 'x':
                dial_->setEnabled(false);
                break;
            default:
                idle(s.time);
                break;
            }
            EXPECT_EQ(codes(), s.codes) << c.name << " at " << s.time;
        }
    }
}

TEST_F(DriveDialTest, HighlightPicksTheColumnOfTheStrip)
{
    struct Case
    {
        bool on;
        int sourceX;
    };
    for (const Case& c : {Case{true, 56}, Case{false, 0}}) {
        dial_->setHighlight(c.on, true);
        ZAnimStyle style;
        dial_->getAnimStyle(style);
        EXPECT_EQ(style.source.x, c.sourceX);
    }
    ZAnimStyle disabled;
    dial_->getDisabledAnimStyle(disabled);
    EXPECT_EQ(disabled.source.x, 112);
}

// --- Morph knob ----------------------------------------------------------------------------------

class MorphDialTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        open([this](TestEditor& e) {
            dial_ = createMorphDial(&e, kRect, kCsMorph, e.getBitmap("vlcs_knb_mrp.png"), e.getBitmap("vlcs_bak.png"),
                                    101, 92, 4, 60, 300, 82, 40, 0, 1, 2, ZRect{42, 0, 122, 80},
                                    ZRect{0, 90, 164, 92});
            e.addControl(dial_);
        });
    }
    // Idles and redraws until the knob stops asking; the frames drawn.
    std::vector<int> ease(uint32_t& t)
    {
        std::vector<int> frames;
        RecordingCanvas canvas;
        for (int guard = 0; guard < 200; ++guard) {
            idle(t += 30);
            if (!dial_->isDirty()) {
                break;
            }
            dial_->redraw(canvas, t);
            frames.push_back(dial_->lastDrawnFrame());
        }
        return frames;
    }
    static constexpr ZRect kRect{198, 214, 362, 306};
    ZXKM_MorphDial* dial_ = nullptr;
};

TEST_F(MorphDialTest, EasesASixthOfTheWayAndAThirdWhileDragging)
{
    struct Case
    {
        bool dragging;
        std::vector<int> head;
        size_t redraws;
    };
    const Case cases[] = {
        // The last steps one frame at a time: ... 93, 94, 95, 96, 97, 98, 99, 100.
        {false, {17, 31, 43, 53, 61, 68, 73, 78, 82, 85, 88, 90, 92, 93, 94}, 21},
        // ... 96, 97, 98, 99, 100.
        {true, {33, 55, 70, 80, 87, 91, 94, 96, 97}, 12},
    };
    uint32_t t = 1000;
    for (const Case& c : cases) {
        setPlain(kCsMorph, 0.0f);
        settle();
        ease(t);
        ASSERT_EQ(dial_->lastDrawnFrame(), 0);
        if (c.dragging) {
            down(ZPoint{280, 254}, t);
            move(ZPoint{281, 254}, t, 1);
        }
        dial_->setValue(1.0f);
        const std::vector<int> frames = ease(t);
        ASSERT_GE(frames.size(), c.head.size());
        EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + long(c.head.size())), c.head);
        EXPECT_EQ(frames.size(), c.redraws);
        EXPECT_EQ(frames.back(), 100);
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GT(frames[i], frames[i - 1]);
        }
        if (c.dragging) {
            up(ZPoint{281, 254}, t);
        }
    }
}

TEST_F(MorphDialTest, DrawsInItsKnobAndIndicatorAreas)
{
    RecordingCanvas canvas;
    dial_->redraw(canvas, 0);
    std::vector<ZRect> clips;
    for (const auto& call : canvas.calls()) {
        if (call.op == "setClipRect") {
            clips.push_back(call.rect);
        }
    }
    // The pane's own clip, then the knob area and the indicator area on the editor.
    EXPECT_EQ(clips, (std::vector<ZRect>{kRect, ZRect{240, 214, 320, 294}, ZRect{198, 304, 362, 306}}));
}

TEST_F(MorphDialTest, ANewValueEndsTheEditedLookAndTheSameValueChangesNothing)
{
    setPlain(kCsMorph, 60.0f);
    dial_->setHighlight(true, false);
    dial_->setEdited(true); // leaves the highlight, shows the edited column
    ZAnimStyle style;
    dial_->getAnimStyle(style);
    EXPECT_EQ(style.source.x, 2 * 164);
    dial_->setValue(dial_->getValue());
    EXPECT_TRUE(dial_->isEdited());
    dial_->setHighlight(true, false);
    dial_->setEdited(true);
    dial_->setHighlight(false, false);
    dial_->getAnimStyle(style);
    EXPECT_EQ(style.source.x, 2 * 164); // edited and not lit: the edited column
    dial_->setHighlight(true, false);
    setPlain(kCsMorph, 61.0f);
    EXPECT_FALSE(dial_->isEdited());
    dial_->getAnimStyle(style);
    EXPECT_EQ(style.source.x, 164); // lit before: lit again
}

// --- Knee switch ---------------------------------------------------------------------------------

class KneeSwitchTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        open([this](TestEditor& e) {
            knee_ = createKneeSwitch(&e, ZRect{29, 136, 146, 149}, kCsKnee, e.getBitmap("vlcs_tsw.png"),
                                     e.getBitmap("vlcs_tsw.png"), 3, 13, kZones);
            e.addControl(knee_);
        });
    }
    static constexpr ZRect kZones[3] = {{29, 136, 67, 149}, {66, 136, 110, 149}, {109, 136, 146, 149}};
    ZXKM_KneeSwitch* knee_ = nullptr;
};

TEST_F(KneeSwitchTest, APressChoosesItsZoneOnlyAndOverlapsGoToTheLowerPosition)
{
    struct Case
    {
        int start;
        ZPoint press;
        ZPoint dragTo;
        int position;
    };
    const Case cases[] = {
        {1, {40, 140}, {40, 140}, 0},   {0, {80, 140}, {80, 140}, 1},   {0, {120, 140}, {120, 140}, 2},
        {2, {66, 140}, {66, 140}, 0},   {0, {109, 140}, {109, 140}, 1}, {0, {40, 140}, {130, 140}, 0},
        {2, {145, 148}, {30, 140}, 2},
    };
    for (const Case& c : cases) {
        setPlain(kCsKnee, float(c.start));
        uint32_t t = 1000;
        down(c.press, t);
        move(c.dragTo, t += 40);
        up(c.dragTo, t += 40);
        EXPECT_EQ(plain(kCsKnee), float(c.position)) << c.press.x << " -> " << c.dragTo.x;
    }
}

TEST_F(KneeSwitchTest, WheelAndKeysStepAndStopAtTheEnds)
{
    struct Case
    {
        int start;
        char kind;
        int amount; // wheel distance or key code
        int position;
    };
    const Case cases[] = {{0, 'w', 1, 1}, {1, 'w', 1, 2}, {2, 'w', 1, 2}, {2, 'w', -1, 1}, {0, 'w', -1, 0},
                          {0, 'k', 16, 1}, {2, 'k', 18, 1}, {0, 'k', 11, 2}, {2, 'k', 10, 0}};
    for (const Case& c : cases) {
        setPlain(kCsKnee, float(c.start));
        host_.clearEdits();
        if (c.kind == 'w') {
            EXPECT_TRUE(wheel(ZPoint{80, 140}, c.amount, 1000));
        } else {
            editor_->setFocusPane(knee_);
            EXPECT_TRUE(key(c.amount, 1000));
        }
        EXPECT_EQ(plain(kCsKnee), float(c.position));
        EXPECT_EQ(host_.performed.empty(), c.start == c.position); // no change, nothing sent
    }
}

TEST_F(KneeSwitchTest, FramesHoldPositionsThenHighlightedThenDisabled)
{
    struct Case
    {
        int position;
        bool highlighted;
        bool enabled;
        int frame;
    };
    const Case cases[] = {{0, false, true, 0}, {2, false, true, 2}, {1, true, true, 4}, {2, true, false, 8}, {0, false, false, 6}};
    for (const Case& c : cases) {
        setPlain(kCsKnee, float(c.position));
        knee_->setHighlight(c.highlighted, false);
        knee_->setEnabled(c.enabled);
        RecordingCanvas canvas;
        knee_->redraw(canvas, 0);
        const auto copy = std::find_if(canvas.calls().begin(), canvas.calls().end(),
                                       [](const auto& k) { return k.op.starts_with("drawBitmap"); });
        ASSERT_NE(copy, canvas.calls().end());
        EXPECT_EQ(copy->point, (ZPoint{0, c.frame * 13}));
    }
}

// --- On/off switch -------------------------------------------------------------------------------

class OnOffTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        open([this](TestEditor& e) {
            button_ = createXKMAnimOnOffButton(&e, ZRect{5, 265, 76, 302}, kCsCompressorBypass,
                                               e.getBitmap("vlcs_nsw_cmp.png"), 2, 37, ZPoint{0, 0}, 2, 3);
            button_->setClickRect(ZRect{17, 275, 44, 291});
            e.addControl(button_);
        });
    }
    ZXKM_AnimOnOffButton* button_ = nullptr;
};

TEST_F(OnOffTest, OnlyTheClickRectangleReacts)
{
    struct Case
    {
        char kind;
        ZPoint at;
        int amount;
        bool onBefore;
        bool handled;
        bool onAfter;
    };
    const Case cases[] = {
        {'d', {30, 280}, 1, false, true, true},   {'d', {30, 280}, 1, true, true, false},
        {'d', {10, 270}, 1, false, false, false}, {'d', {44, 280}, 1, false, false, false},
        {'d', {30, 280}, 4, false, false, false}, // the right button
        {'w', {30, 280}, 1, false, true, true},   {'w', {30, 280}, 1, true, true, true},
        {'w', {30, 280}, -1, true, true, false},  {'w', {30, 280}, 0, true, true, true},
        {'w', {60, 295}, 1, false, false, false},
    };
    for (const Case& c : cases) {
        setPlain(kCsCompressorBypass, c.onBefore ? 1.0f : 0.0f);
        host_.clearEdits();
        const bool handled = c.kind == 'd' ? down(c.at, 1000, c.amount) : wheel(c.at, c.amount, 1000);
        if (c.kind == 'd') {
            up(c.at, 1040);
        }
        EXPECT_EQ(handled, c.handled) << c.kind << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(plain(kCsCompressorBypass) != 0.0f, c.onAfter) << c.kind << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(host_.performed.size(), c.onBefore != c.onAfter ? 1u : 0u);
    }
}

// --- Meters and name button ----------------------------------------------------------------------

TEST(ChStripMeterFrames, MeterValuesGiveTheirLitSteps)
{
    struct Case
    {
        float level;
        int gainReduction;
        int level34;
    };
    // 0 rests: no reduction, silence. A step is 1/36 of the reduction scale, 1/34 of the level's.
    const Case cases[] = {{0.0f, 0, 0},
                          {1.0f / 36.0f, 1, 1},
                          {17.0f / 36.0f, 17, 16},
                          {16.0f / 34.0f, 17, 16},
                          {35.0f / 36.0f, 35, 33},
                          {1.0f, 36, 34},
                          {1.5f, 36, 34},
                          {-0.5f, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZXKM_AnimVuMeter::gainReductionFrame(c.level), c.gainReduction) << c.level;
        EXPECT_EQ(ZXKM_AnimVuMeter::levelFrame(c.level), c.level34) << c.level;
    }
}

class WideTextCanvas : public RecordingCanvas
{
public:
    int getTextWidth(const char* text) override { return 6 * static_cast<int>(std::strlen(text)); }
};

TEST_F(ControlsTest, NameButtonCentresAShortNameAndKeepsTheBeginningOfALongOne)
{
    ZXKM_VLRDTextButton* button = nullptr;
    open([&](TestEditor& e) {
        button = createVLRDTextButton(&e, ZRect{314, 6, 531, 27}, 30011, e.getBitmap("vlcs_pdm.png"),
                                      ZPoint{0, 0}, ZRect{4, 4, 196, 17}, 11, ZColor{171, 240, 251}, 1, 200);
        e.addControl(button);
    });
    EXPECT_EQ(button->getTextRect(), (ZRect{318, 10, 510, 23}));
    struct Case
    {
        int32_t letter; // what the device holds as the name's bytes; 0 no device
        int alignment;
    };
    auto device = lx62::com::make<lx62::testsupport::FakeParmlink>();
    for (const Case& c : {Case{0, 18}, Case{'A', 17}}) {
        if (c.letter) {
            device->poke(82, 0, c.letter); // every byte the same: a 255-character name
            storage_->setFallbackProvider(device.get());
        }
        WideTextCanvas canvas;
        button->redraw(canvas, 0);
        const auto text = std::find_if(canvas.calls().begin(), canvas.calls().end(),
                                       [](const auto& k) { return k.op == "drawText"; });
        ASSERT_NE(text, canvas.calls().end());
        EXPECT_EQ(text->value, c.alignment);
        EXPECT_EQ(text->rect, button->getTextRect());
        EXPECT_EQ(text->text.size(), c.letter ? 255u : 0u);
    }
    storage_->setFallbackProvider(nullptr);
}

} // namespace
} // namespace chstrip_editor_test
