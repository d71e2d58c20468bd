// The small knobs with their guide overlays and the value fields, driven through the editor's
// input calls with scripted times: the overlay's states and its 200 ms travel and 2000 ms hold,
// the press that opens without moving, the field codes 2, 3 and 4, the text entry only on an
// editable field, and typed values with and without a device.
#include "framework/gui/tests/RecordingCanvas.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/controls/ZXKM_GuideDials.h"
#include "plugins/channelstrip/editor/controls/ZXKM_ValueFields.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"
#include "testsupport/FakeParmlink.h"

#include "platform/text/TypedNumber.h"
#include "testsupport/TypedNumberCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {


// A text field that opens on request and hands back what the test typed.
class TypedField : public ZTextEditImp
{
public:
    void getRect(ZRect& out) override { out = ZRect{408, 190, 433, 201}; }
    void setText(const char* text) override { shown = text; }
    void getText(char* buffer, int32_t length) override
    {
        std::strncpy(buffer, typed.c_str(), static_cast<size_t>(length));
        buffer[length] = '\0';
    }
    bool open(ZEvent&, const ZPoint&, int, int, uint32_t) override { return opened = true; }
    bool close(bool) override
    {
        opened = false;
        return true;
    }
    bool isOpen() override { return opened; }

    std::string shown;
    std::string typed;
    bool opened = false;
};

constexpr ZRect kKnob{387, 189, 400, 202};
constexpr ZPoint kKnobCentre{393, 195};
constexpr ZRect kField{408, 190, 433, 201};

class GuideTest : public ChStripEditorTest
{
protected:
    void SetUp() override
    {
        ChStripEditorTest::SetUp();
        open([this](TestEditor& e) {
            lower_ = createGuideLowerDial(&e, kKnob, kCsMidGain, e.getBitmap("vlcs_knb_cet.png"),
                                          e.getBitmap("vlcs_bak.png"), 101, 13, 4, 30, 330, 7, 7, 0, 1, 2);
            e.addControl(lower_);
            field_ = new TypedField;
            panel_ = createXKMFontTextEdit(&e, kField, kCsMidGain, e.getBitmap("vlcs_fon.png"), "0123456789 .,=/F-+kIN",
                                           5, 11, 20, ZPoint{0, 0}, 3, 0, 1, 2, field_);
            panel_->setAnalyzer(new ZK2XTextAnalyzer(kCsMidGain, &e));
            e.addControl(panel_);
            floating_ = createXKMFontTextEdit(&e, kField, kCsMidGain, e.getBitmap("vlcs_fon.png"),
                                              "0123456789 .,=/F-+kIN", 5, 11, 20, ZPoint{5, 0}, 0, 1, 1, 2);
            floating_->hide();
            e.addControl(floating_);
            guide_ = createGuideUpperDial(&e, ZPoint{kKnob.left, kKnob.top}, ZPoint{13, 13}, ZPoint{107, 107},
                                          kCsMidGain, e.getBitmap("vlcs_knb_gid_cet.png"), 101, 107, 4, 30, 330, 54, 54);
            e.addControl(guide_);
            lower_->setGuide(guide_);
            guide_->setLowerDial(lower_);
            guide_->setValueFields(panel_, floating_);
        });
        setPlain(kCsMidGain, 180.0f);
        editor_->activity.clear();
    }
    void idle(uint32_t t, ZPoint p = {10, 10}) { editor_->idle(event_, p, 0, 0, t); }
    // Idles every 30 ms from `t` until the guide reaches the state.
    uint32_t idleUntil(uint32_t t, int32_t state, ZPoint p = {10, 10})
    {
        for (int guard = 0; guard < 100 && guide_->getState() != state; ++guard) {
            idle(t += 30, p);
        }
        return t;
    }

    ZXKM_GuideLowerDial* lower_ = nullptr;
    ZXKM_GuideUpperDial* guide_ = nullptr;
    ZXKM_FontTextEdit* panel_ = nullptr;
    ZXKM_FontTextEdit* floating_ = nullptr;
    TypedField* field_ = nullptr;
};

TEST_F(GuideTest, GeometryGrowsOutOfTheSmallKnob)
{
    EXPECT_EQ(guide_->getSmallRect(), kKnob);
    EXPECT_EQ(guide_->getMargins(), (ZPoint{47, 47}));
    EXPECT_EQ(guide_->getBigRect(), (ZRect{340, 142, 447, 249}));
    EXPECT_EQ(guide_->getInnerRect(), (ZRect{380, 182, 407, 209}));
    ZRect r;
    guide_->getRect(r);
    EXPECT_EQ(r, kKnob);
    EXPECT_FALSE(guide_->isVisible());
    EXPECT_FALSE(guide_->isEnabled());
    EXPECT_FALSE(guide_->isMouseEnabled());
    struct Case
    {
        ZPoint point;
        bool inside;
    };
    // The inner knob's circle: radius 13.5 about (393.5, 195.5).
    const Case cases[] = {{{393, 195}, true},  {{406, 195}, true},  {{393, 183}, true},
                          {{407, 195}, false}, {{393, 182}, false}, {{403, 205}, true}, {{404, 206}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(guide_->hitInCircle(guide_->getInnerRect(), c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST_F(GuideTest, WheelOpensGrowsIn200msAndClosesAfter2000msOfRest)
{
    const float before = plain(kCsMidGain);
    ASSERT_TRUE(wheel(kKnobCentre, 1, 1000));
    EXPECT_EQ(plain(kCsMidGain), before); // the first step only opens
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kOpening);
    EXPECT_EQ(guide_->getOpenedBy(), ZXKM_GuideUpperDial::kByWheel);
    EXPECT_EQ(codes(), (Codes{1}));
    EXPECT_TRUE(guide_->isVisible());
    EXPECT_TRUE(floating_->isVisible());
    EXPECT_FALSE(panel_->isTextShown());

    struct Step
    {
        uint32_t time;
        int width;
        int32_t state;
    };
    // The first idle starts the travel; d = 47 x elapsed / 200, rounded half up, on every side.
    const Step opening[] = {{1030, 13, 1}, {1080, 13 + 2 * 12, 1}, {1130, 13 + 2 * 24, 1}, {1227, 13 + 2 * 46, 1},
                            {1228, 107, 1}, {1229, 107, 3}};
    for (const Step& s : opening) {
        idle(s.time, kKnobCentre); // the pointer stays over the knob: leaving it would close the guide
        ZRect r;
        guide_->getRect(r);
        EXPECT_EQ(r.width(), s.width) << s.time;
        EXPECT_EQ(guide_->getState(), s.state) << s.time;
    }
    // Open: the next step changes the value and renews the hold.
    ASSERT_TRUE(wheel(kKnobCentre, 1, 1500));
    EXPECT_EQ(plain(kCsMidGain), before + 1.0f);
    idle(3499, kKnobCentre);
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kOpen);
    idle(3500, kKnobCentre);
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kClosing);
    EXPECT_EQ(codes(), (Codes{1, 0}));
    const uint32_t closed = idleUntil(3500, ZXKM_GuideUpperDial::kClosed, kKnobCentre);
    // The travel starts at the first idle after the close and ends at the idle after it arrived.
    EXPECT_LE(closed, 3500u + 30u + 200u + 2 * 30u);
    EXPECT_FALSE(guide_->isVisible());
    EXPECT_FALSE(guide_->isMouseEnabled());
    EXPECT_FALSE(floating_->isVisible());
    EXPECT_TRUE(panel_->isTextShown());
    EXPECT_EQ(codes(), (Codes{1, 0}));
}

TEST_F(GuideTest, ValueKeysOpenWithoutChangingTheValueOtherKeysDoNothing)
{
    struct Case
    {
        int key;
        bool handled;
        int32_t state;
    };
    const Case cases[] = {{5, false, 0}, {15, false, 0}, {16, true, 1}, {10, true, 1}};
    for (const Case& c : cases) {
        guide_->close(false);
        idleUntil(1000, ZXKM_GuideUpperDial::kClosed);
        const float before = plain(kCsMidGain);
        editor_->setFocusPane(lower_);
        EXPECT_EQ(editor_->keyDown(event_, 0, 0, c.key, 5000), c.handled) << c.key;
        editor_->keyUp(event_, 0, 0, c.key, 5000);
        EXPECT_EQ(guide_->getState(), c.state) << c.key;
        EXPECT_EQ(plain(kCsMidGain), before);
    }
    // Open: the keys step, and escape closes.
    idleUntil(5000, ZXKM_GuideUpperDial::kOpen);
    editor_->setFocusPane(guide_);
    const float before = plain(kCsMidGain);
    EXPECT_TRUE(editor_->keyDown(event_, 0, 0, 16, 6000));
    EXPECT_EQ(plain(kCsMidGain), before + 1.0f);
    EXPECT_TRUE(editor_->keyDown(event_, 0, 0, 6, 6100));
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kClosing);
}

TEST_F(GuideTest, APressOpensAndTheDragBeginsOutsideTheInnerCircle)
{
    const float before = plain(kCsMidGain);
    ASSERT_TRUE(down(kKnobCentre, 1000));
    EXPECT_EQ(guide_->getOpenedBy(), ZXKM_GuideUpperDial::kByMouse);
    EXPECT_EQ(plain(kCsMidGain), before);
    uint32_t t = idleUntil(1000, ZXKM_GuideUpperDial::kOpen, kKnobCentre);
    move(ZPoint{kKnobCentre.x, kKnobCentre.y - 10}, t += 10); // still inside radius 13.5
    EXPECT_EQ(plain(kCsMidGain), before);
    move(ZPoint{kKnobCentre.x, kKnobCentre.y - 20}, t += 10); // out: the drag starts here
    EXPECT_EQ(plain(kCsMidGain), before);
    move(ZPoint{kKnobCentre.x, kKnobCentre.y - 40}, t += 10);
    EXPECT_GT(plain(kCsMidGain), before);
    // Held open long past the hold time: a mouse opening waits for the release.
    idle(t += 5000, kKnobCentre);
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kOpen);
    up(ZPoint{kKnobCentre.x, kKnobCentre.y - 40}, t += 10);
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kClosing);
    EXPECT_EQ(codes(), (Codes{1, 0}));
}

// A release while the guide still grows: the button that opened it closes it wherever it lands (a
// quick click or double-click leaves no guide open); over a guide the wheel opened only a release
// outside its circle does.
TEST_F(GuideTest, AReleaseWhileOpeningClosesAGuideTheMouseOpened)
{
    struct Case
    {
        bool byWheel;
        ZPoint release;
        int32_t state;
    };
    const Case cases[] = {{false, {393, 195}, ZXKM_GuideUpperDial::kClosing},
                          {false, {300, 100}, ZXKM_GuideUpperDial::kClosing},
                          {true, {393, 195}, ZXKM_GuideUpperDial::kOpening},
                          {true, {300, 100}, ZXKM_GuideUpperDial::kClosing}};
    uint32_t t = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.byWheel ? "wheel" : "mouse") + " opened, released at " +
                     std::to_string(c.release.x));
        guide_->close(false);
        t = idleUntil(t, ZXKM_GuideUpperDial::kClosed) + 1000;
        if (c.byWheel) {
            ASSERT_TRUE(wheel(kKnobCentre, 1, t));
        }
        ASSERT_TRUE(down(kKnobCentre, t += 10));
        idle(t += 30, kKnobCentre); // the travel starts
        up(c.release, t += 10);
        EXPECT_EQ(guide_->getState(), c.state);
    }
}

// A quick double-click on a small knob: the first release closes the guide, the second press finds
// it closing and the value where it was; once it has shrunk the guide is closed and the small knob
// shows its value again.
TEST_F(GuideTest, AQuickDoubleClickLeavesTheGuideClosed)
{
    const float before = plain(kCsMidGain);
    ASSERT_TRUE(down(kKnobCentre, 1000));
    up(kKnobCentre, 1001);
    down(kKnobCentre, 1002, 1 | ZPane::kDoubleClick);
    up(kKnobCentre, 1003);
    EXPECT_EQ(guide_->getState(), ZXKM_GuideUpperDial::kClosing);
    idleUntil(1003, ZXKM_GuideUpperDial::kClosed, kKnobCentre);
    EXPECT_FALSE(guide_->isVisible());
    EXPECT_TRUE(panel_->isTextShown());
    EXPECT_EQ(plain(kCsMidGain), before);
    EXPECT_EQ(codes(), (Codes{1, 0}));
}

TEST_F(GuideTest, SmallKnobShowsFrameZeroWhileTheGuideIsOpen)
{
    auto frameDrawn = [this] {
        lx62::gui::test::RecordingCanvas canvas;
        lower_->redraw(canvas, 0);
        for (const auto& c : canvas.calls()) {
            if (c.op.starts_with("drawBitmap") && c.rect == kKnob && c.point.x == 0 && c.point.y != 189) {
                return c.point.y / 13;
            }
        }
        return -1;
    };
    setPlain(kCsMidGain, 360.0f);
    EXPECT_EQ(frameDrawn(), 100);
    guide_->open(ZXKM_GuideUpperDial::kByKey);
    EXPECT_EQ(frameDrawn(), 0);
    lower_->setEnabled(false); // the disabled look always shows the value
    lx62::gui::test::RecordingCanvas canvas;
    lower_->redraw(canvas, 0);
    bool disabledFrame = false;
    for (const auto& c : canvas.calls()) {
        disabledFrame = disabledFrame || (c.point == ZPoint{26, 100 * 13});
    }
    EXPECT_TRUE(disabledFrame);
}

TEST_F(GuideTest, GuideDrawsTheZoomedKnobAndItsNaturalCentreInTheSmallCircle)
{
    guide_->open(ZXKM_GuideUpperDial::kByKey);
    idleUntil(1000, ZXKM_GuideUpperDial::kOpen);
    lx62::gui::test::RecordingCanvas canvas;
    guide_->redraw(canvas, 0);
    std::vector<std::string> ops;
    for (const auto& c : canvas.calls()) {
        ops.push_back(c.op);
    }
    const int frame = 50; // 180 of 0..360
    const auto& calls = canvas.calls();
    const auto stretched = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "drawBitmapStretched"; });
    ASSERT_NE(stretched, calls.end());
    EXPECT_EQ(stretched->rect, guide_->getBigRect());
    EXPECT_EQ(stretched->source, (ZRect{0, frame * 107, 107, frame * 107 + 107}));
    const auto ellipse = std::find_if(stretched, calls.end(), [](const auto& c) { return c.op == "setClipEllipse"; });
    ASSERT_NE(ellipse, calls.end());
    EXPECT_EQ(ellipse->rect, kKnob);
    std::vector<ZPoint> sources;
    for (auto it = ellipse; it != calls.end(); ++it) {
        if (it->op.starts_with("drawBitmap")) {
            EXPECT_EQ(it->rect, kKnob);
            sources.push_back(it->point);
        }
    }
    EXPECT_EQ(sources, (std::vector<ZPoint>{{387, 189}, {47, frame * 107 + 47}}));
}

// --- Value fields --------------------------------------------------------------------------------

TEST_F(GuideTest, FieldCodesForPressWheelKeysAndLeaving)
{
    struct Case
    {
        const char* name;
        std::function<void()> script;
        Codes codes;
    };
    const ZPoint in{420, 195};
    uint32_t t = 1000;
    const std::vector<Case> cases = {
        {"a click", [&] { down(in, t); up(in, t + 50); }, {2, 4}},
        {"a drag", [&] { down(in, t); move({420, 190}, t + 20); move({420, 185}, t + 40); up({420, 185}, t + 60); }, {2, 3, 3, 4}},
        {"the right button", [&] { down(in, t, 4); up(in, t + 50); }, {}},
        {"wheel steps, then the mouse leaves", [&] { wheel(in, 1, t); wheel(in, 1, t + 100); idle(t + 200, {200, 50}); }, {2, 3, 4}},
        {"value keys", [&] {
             editor_->setFocusPane(panel_);
             editor_->keyDown(event_, 0, 0, 16, t);
             editor_->keyDown(event_, 0, 0, 16, t + 100);
             editor_->keyUp(event_, 0, 0, 16, t + 200);
         }, {2, 3, 4}},
        {"other keys", [&] {
             editor_->setFocusPane(panel_);
             editor_->keyDown(event_, 0, 0, 15, t);
             editor_->keyUp(event_, 0, 0, 15, t + 100);
         }, {}},
    };
    for (const Case& c : cases) {
        idle(t += 5000, {200, 50});
        t += 5000;
        editor_->activity.clear();
        panel_->cancelPress();
        c.script();
        EXPECT_EQ(codes(), c.codes) << c.name;
        EXPECT_FALSE(field_->opened) << c.name;
    }
}

TEST_F(GuideTest, DoubleClickOpensTheEntryOnlyOnAnEditableField)
{
    const ZPoint in{420, 195};
    struct Case
    {
        ZXKM_FontTextEdit* field;
        int buttons;
        bool opens;
    };
    floating_->show();
    for (const Case& c : {Case{panel_, 9, true}, Case{panel_, 8 | 4, false}, Case{floating_, 9, false}}) {
        editor_->activity.clear();
        const bool opened = c.field->onOpenPopup(event_, in, c.buttons, 0, 1000);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(field_->opened, c.opens);
        EXPECT_EQ(codes(), c.opens ? Codes{2} : Codes{});
        if (opened) {
            EXPECT_TRUE(panel_->isEditing());
            EXPECT_FALSE(panel_->onMouseWheel(event_, in, 1, 1010)); // not while typing
            field_->typed = "12.5";
            panel_->closePopup(true);
            EXPECT_EQ(codes(), (Codes{2, 4}));
        }
    }
    // Without a device the typed number is in dB: 12.5 dB is step 305, not step 12.5.
    EXPECT_EQ(plain(kCsMidGain), 305.0f);
}

TEST_F(ChStripEditorTest, AnalyzerReadsTypedTextsWithAndWithoutADevice)
{
    struct Case
    {
        int32_t index;
        const char* text;
        bool valid;
        float plain;
    };
    // The analyzers read through the storage the editor shows.
    const TestEditor& editor = open([](TestEditor&) {});
    ZK2XTextAnalyzer analyzer(kCsMidGain, &editor);
    // Without a device: a decimal number in the unit the value is shown in, its suffix letter
    // applied as in every field, nearest step.
    const Case local[] = {{kCsMidGain, "12.5", true, 305.0f},   {kCsMidGain, "12.5k", true, 360.0f},
                          {kCsMidGain, "-6", true, 120.0f},     {kCsMidGain, "99", true, 360.0f},
                          {kCsMidGain, "5m", true, 180.0f},     {kCsMidGain, "", false, 0.0f},
                          {kCsMidGain, "abc", false, 0.0f},     {kCsMidFrequency, "1000", true, 72.0f},
                          {kCsMidFrequency, "1k", true, 72.0f}, {kCsMidQ, "1.0", true, 12.0f}};
    for (const Case& c : local) {
        ZK2XTextAnalyzer a(c.index, &editor);
        std::string text = c.text;
        EXPECT_EQ(a.isValid(text.data()), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(a.textToValue(c.text), c.plain) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(ChannelStripLaws::qFromIndex(12), 1.0);
    // With a device its reading comes first, the decimal reading only when it refuses.
    auto device = lx62::com::make<lx62::testsupport::FakeParmlink>();
    device->setText(59, 300, u"12.5");
    storage_->setFallbackProvider(device.get());
    const Case linked[] = {{kCsMidGain, "12.5", true, 300.0f}, {kCsMidGain, "7.25", true, 7.25f}, {kCsMidGain, "12.5k", true, 12500.0f}};
    for (const Case& c : linked) {
        std::string text = c.text;
        EXPECT_EQ(analyzer.isValid(text.data()), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(analyzer.textToValue(c.text), c.plain) << c.text;
        }
    }
    storage_->setFallbackProvider(nullptr);
}

// The Drive field reads a typed number as the brand host's pane knob does (the shared table): past
// the range the end, between steps the nearer, a decimal comma where the person's locale writes one.
TEST_F(ChStripEditorTest, TheDriveFieldReadsTypedNumbersAsThePaneKnobDoes)
{
    const TestEditor& editor = open([](TestEditor&) {});
    ZK2XTextAnalyzer drive(kCsDrive, &editor);
    for (const lx62::testing::TypedDriveCase& c : lx62::testing::kTypedDriveCases) {
        const lx62::testing::LocaleForMark locale(c.mark);
        if (lx62::text::userDecimalMark() != c.mark) {
            GTEST_SKIP() << "no locale with the decimal mark " << c.mark << " installed";
        }
        std::string text = c.typed;
        EXPECT_EQ(drive.isValid(text.data()), c.step >= 0) << '"' << c.typed << "\" " << c.mark;
        if (c.step >= 0) {
            EXPECT_EQ(drive.textToValue(c.typed), float(c.step)) << '"' << c.typed << "\" " << c.mark;
        }
    }
}

} // namespace
} // namespace chstrip_editor_test
