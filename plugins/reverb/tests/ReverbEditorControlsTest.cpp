// The reverb editor's controls on their own, with the clock scripted through the times the editor
// passes: the zoom button's repeat, keys and wheel, the parameter box's slide, the type variants of
// the images, the graph's zoom, selection and rebuilds, and the handles' steps at their tracks' ends.
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZListener.h"
#include "plugins/reverb/editor/ReverbGraphGeometry.h"
#include "plugins/reverb/editor/ZSReverbControls.h"
#include "plugins/reverb/editor/ZSReverbGraph.h"
#include "plugins/reverb/editor/ZSReverbKnob.h"
#include "plugins/reverb/graph/CReverbGraphModel.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kLeft = 1;

class Recorder : public ZListener
{
public:
    void valueChanged(int32_t tag, float value) override { fired.push_back({tag, value}); }
    std::vector<std::pair<int32_t, float>> fired;
};

TEST(ReverbZoomButton, FiresAtThePressThenAfter500AndEvery250WhileHeldOverIt)
{
    ZEvent event(nullptr);
    ZSReverbZoomButton button(nullptr, ZRect{0, 0, 17, 15}, 1001);
    Recorder recorder;
    button.addListener(&recorder);
    const ZPoint in{5, 5};
    const ZPoint out{40, 5};
    // time, point, left held, fires so far
    struct Step
    {
        uint32_t time;
        ZPoint point;
        bool held;
        size_t fired;
        bool pressed;
    };
    EXPECT_TRUE(button.onMouseDown(event, in, kLeft, 0, 1000));
    EXPECT_EQ(1u, recorder.fired.size());
    const Step steps[] = {
        {1499, in, true, 1, true},  {1500, in, true, 2, true},  {1749, in, true, 2, true},
        {1750, in, true, 3, true},  {1800, out, true, 3, false}, {2500, out, true, 3, false},
        {2510, in, true, 4, true},  {2600, in, true, 4, true},  {2760, in, true, 5, true},
        {2800, in, false, 5, false},
    };
    for (const Step& s : steps) {
        button.onMouseMoved(event, s.point, s.held ? kLeft : 0, 0, s.time);
        EXPECT_EQ(s.fired, recorder.fired.size()) << s.time;
        EXPECT_EQ(s.pressed, button.isPressed()) << s.time;
    }
    for (const auto& [tag, value] : recorder.fired) {
        EXPECT_EQ(1001, tag);
        EXPECT_EQ(1.0f, value);
    }
    // Another button fires once: the press ends at once.
    recorder.fired.clear();
    EXPECT_FALSE(button.onMouseDown(event, in, 4, 0, 3000));
    EXPECT_EQ(1u, recorder.fired.size());
    EXPECT_FALSE(button.isPressed());
}

TEST(ReverbZoomButton, KeysAndWheelZoomFromEitherButton)
{
    ZEvent event(nullptr);
    ZSReverbZoomButton button(nullptr, ZRect{0, 0, 17, 15}, 1002);
    Recorder recorder;
    button.addListener(&recorder);
    struct Case
    {
        int key;
        int32_t tag; // -1: none
    };
    for (const Case& c : {Case{10, 1001}, Case{18, 1001}, Case{11, 1002}, Case{16, 1002}, Case{65, -1}}) {
        recorder.fired.clear();
        EXPECT_TRUE(button.onKeyDown(event, 0, 0, c.key, 0)) << "every key is taken";
        if (c.tag < 0) {
            EXPECT_TRUE(recorder.fired.empty()) << c.key;
        } else {
            ASSERT_EQ(1u, recorder.fired.size()) << c.key;
            EXPECT_EQ(c.tag, recorder.fired[0].first) << c.key;
        }
    }
    recorder.fired.clear();
    button.onMouseWheel(event, ZPoint{5, 5}, 1, 0);
    button.onMouseWheel(event, ZPoint{5, 5}, -2, 0);
    ASSERT_EQ(2u, recorder.fired.size());
    EXPECT_EQ(1002, recorder.fired[0].first);
    EXPECT_EQ(1001, recorder.fired[1].first);
}

TEST(ReverbZoomMenu, TheWheelDownAndTheDownKeysMoveToTheNextItemUntilTheLast)
{
    ZEvent event(nullptr);
    ZSReverbMatrixMenu menu(nullptr, ZRect{434, 387, 484, 402}, 1000);
    for (const char* item : {"500ms", "1s", "2s", "3s", "4s", "5s", "10s", "25s", "50s"}) {
        menu.addItem(item);
    }
    menu.setStep(1.0f / 9.0f);
    menu.setStepIndex(7);
    EXPECT_EQ(7, menu.getChosenIndex());
    Recorder recorder;
    menu.addListener(&recorder);
    // key (or wheel distance as 1000 + d), handled, item broadcast (-1 none)
    struct Case
    {
        int key;
        bool handled;
        int item;
    };
    for (const Case& c : {Case{18, true, 8}, Case{10, false, -1}, Case{11, true, 7}, Case{16, true, 6},
                          Case{1000 - 1, true, 7}, Case{1000 + 1, true, 6}, Case{65, false, -1}}) {
        recorder.fired.clear();
        const bool handled = c.key >= 900 ? menu.onMouseWheel(event, ZPoint{440, 390}, c.key - 1000, 0)
                                          : menu.onKeyDown(event, 0, 0, c.key, 0);
        EXPECT_EQ(c.handled, handled) << c.key;
        if (c.item < 0) {
            EXPECT_TRUE(recorder.fired.empty()) << c.key;
        } else {
            ASSERT_EQ(1u, recorder.fired.size()) << c.key;
            EXPECT_FLOAT_EQ(static_cast<float>(c.item) / 8.0f, recorder.fired[0].second) << c.key;
        }
        // The editor hands the value back (as it does for every broadcast).
        if (!recorder.fired.empty()) {
            menu.setValue(recorder.fired[0].second);
        }
    }
}

TEST(ReverbTypeVariants, EachControlShowsItsTypesPartOfTheStackedImages)
{
    ZSReverbZoomButton button(nullptr, ZRect{0, 0, 17, 15}, 1001);
    button.setAnimStrip(nullptr, 2, 15, ZPoint{0, 0});
    ZSReverbTextEdit field(nullptr, ZRect{315, 32, 357, 41}, 0);
    field.setFontBitmap(nullptr, "0123456789 .,=/*-+[]mskHz", 6, 9, 18, ZPoint{0, 0});
    field.setPanelBackground(nullptr, ZPoint{100, 7}, 92);
    for (int type = 0; type < 3; ++type) {
        button.setType(type);
        field.setType(type);
        ZAnimStyle strip;
        button.getAnimStyle(strip);
        EXPECT_EQ(30 * type, strip.source.y) << "two frames of 15";
        ZFontStyle font;
        field.getFontStyle(font);
        EXPECT_EQ(225 * type, font.source.y) << "25 glyphs of 9";
        ZBackStyle back;
        field.getDisabledBackStyle(back);
        EXPECT_EQ((ZPoint{100, 7 + 92 * type}), back.source) << "the panel's place, a panel lower";
    }
}

class ReverbParaBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.setPanel(ZRect{215, 25, 511, 117}, nullptr, nullptr, nullptr);
        box.setHeader(ZRect{215, 2, 511, 25}, nullptr, nullptr);
        box.setToggle(ZRect{513, 2, 528, 25}, nullptr, 2, 23);
        box.addChild(&field);
    }
    // Idle calls 16 ms apart until the state is no longer `moving` (at most `limit`).
    int slide(int32_t moving, int limit = 100)
    {
        int steps = 0;
        while (box.getState() == moving && steps < limit) {
            now += 16;
            box.onIdle(event, ZPoint{}, 0, 0, now);
            ++steps;
        }
        return steps;
    }

    ZEvent event{nullptr};
    ZSReverbParaBox box{nullptr, ZRect{0, 0, 530, 450}, -2};
    ZSReverbTextEdit field{nullptr, ZRect{315, 32, 357, 41}, 0};
    uint32_t now = 1000;
};

TEST_F(ReverbParaBoxTest, SlidesTwoPixelsAStepAndShowsTheFieldsOnlyWhenFullyOpen)
{
    EXPECT_EQ(ZSReverbParaBox::kOpen, box.getState());
    EXPECT_TRUE(box.isOpen());
    // Only the toggle takes the mouse.
    EXPECT_FALSE(box.onMouseDown(event, ZPoint{300, 60}, kLeft, 0, now));
    EXPECT_EQ(ZSReverbParaBox::kOpen, box.getState());
    box.onMouseDown(event, ZPoint{520, 10}, kLeft, 0, now);
    EXPECT_EQ(ZSReverbParaBox::kClosing, box.getState());
    EXPECT_EQ(89, box.getOffset()) << "from fully out";
    EXPECT_FALSE(field.isVisible());
    EXPECT_EQ(45, slide(ZSReverbParaBox::kClosing)) << "89 pixels, 2 a step";
    EXPECT_EQ(ZSReverbParaBox::kClosed, box.getState());
    EXPECT_EQ(0, box.getOffset());

    // A wheel turned towards the user opens it; turned away half way, it closes from there.
    box.onMouseWheel(event, ZPoint{520, 10}, -1, now);
    EXPECT_EQ(ZSReverbParaBox::kOpening, box.getState());
    for (int i = 0; i < 10; ++i) {
        now += 16;
        box.onIdle(event, ZPoint{}, 0, 0, now);
    }
    EXPECT_EQ(20, box.getOffset());
    // Too soon after the last step: nothing.
    box.onIdle(event, ZPoint{}, 0, 0, now + 15);
    EXPECT_EQ(20, box.getOffset());
    box.onMouseWheel(event, ZPoint{520, 10}, 1, now);
    EXPECT_EQ(ZSReverbParaBox::kClosing, box.getState());
    EXPECT_EQ(20, box.getOffset()) << "reversed where it was";
    box.toggle();
    EXPECT_EQ(ZSReverbParaBox::kOpening, box.getState());
    slide(ZSReverbParaBox::kOpening);
    EXPECT_EQ(ZSReverbParaBox::kOpen, box.getState());
    EXPECT_EQ(89, box.getOffset());
    EXPECT_TRUE(field.isVisible());

    // Set directly: closed hides the fields at once, open shows them again.
    box.setOpen(false);
    EXPECT_EQ(ZSReverbParaBox::kClosed, box.getState());
    EXPECT_FALSE(field.isVisible());
    box.setOpen(true);
    EXPECT_TRUE(field.isVisible()) << "a box opened from closed shows its fields";
}

class ReverbGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storage.reset(static_cast<ZSReverbStorage*>(factory.createParameterStorage(nullptr, 0)));
        graph.setParameterStorage(storage.get());
    }
    // Rebuilds what is marked and clears the graph's own flag.
    void settle()
    {
        for (int band = 2; band >= 0; --band) {
            graph.computeBandCurve(band);
        }
        graph.computeDecayTimeCurve();
        graph.computeEqCurve();
        graph.ZPane::setDirty(false);
    }
    double normalized(int32_t index, float step) const { return storage->toNormalized(index, step); }

    ZKvpPluginFactory factory{reverb::kHallBuild};
    std::unique_ptr<ZSReverbStorage> storage;
    CReverbGraphModel model;
    ZSReverbGraph graph{nullptr, ZRect{13, 30, 517, 402}, -2, &model};
};

TEST_F(ReverbGraphTest, BandsStartWhereTheirFrequencyLiesOnTheDepthAxis)
{
    for (int band = 0; band < 3; ++band) {
        const double t = std::log(ReverbGraphGeometry::kBandHz[band] / 20.0) / std::log(1000.0);
        const ZPoint origin = graph.getBandOrigin(band);
        EXPECT_EQ(std::lround(39 + 90 * t), origin.x) << band;
        EXPECT_EQ(std::lround(293 - 90 * t), origin.y) << band;
    }
    settle();
    for (int band = 0; band < 3; ++band) {
        const ZPoint* points = graph.getBandPoints(band);
        const ZPoint origin = graph.getBandOrigin(band);
        EXPECT_EQ(origin, points[0]);
        EXPECT_EQ((ZPoint{origin.x + 280, origin.y}), points[281]);
        for (int i = 1; i <= 280; ++i) {
            EXPECT_EQ(origin.x + i - 1, points[i].x);
            EXPECT_GE(points[i].y, origin.y - 84) << "0 dB is 84 pixels up";
            EXPECT_LE(points[i].y, origin.y) << "below -60 dB lies on the baseline";
        }
    }
}

TEST_F(ReverbGraphTest, DiffusionFillsTheBandsMixRebuildsNothing)
{
    struct Case
    {
        float normalized;
        ZColor band0, band1, band2;
    };
    for (const Case& c : {Case{0.0f, {7, 29, 43}, {7, 29, 43}, {7, 29, 43}},
                          Case{0.5f, {6, 19, 110}, {6, 64, 110}, {6, 85, 110}},
                          Case{1.0f, {6, 10, 176}, {6, 99, 176}, {6, 141, 176}},
                          Case{1.5f, {6, 10, 176}, {6, 99, 176}, {6, 141, 176}}}) {
        graph.setParameter(4, c.normalized);
        EXPECT_EQ(c.band0, graph.getBandFill(0)) << c.normalized;
        EXPECT_EQ(c.band1, graph.getBandFill(1)) << c.normalized;
        EXPECT_EQ(c.band2, graph.getBandFill(2)) << c.normalized;
    }
    settle();
    EXPECT_FALSE(graph.isDirty());
    graph.setParameter(10, 0.3f);
    EXPECT_FALSE(graph.isDirty()) << "Mix changes no curve";
    EXPECT_EQ(model.getMix(), static_cast<int16_t>(storage->fromNormalized(10, 0.3f)));
    graph.setParameter(2, 0.5f);
    EXPECT_TRUE(graph.isDirty()) << "Decay rebuilds the bands";
}

TEST_F(ReverbGraphTest, ASelectedInitialDelayHoldsHalfASecondAndZoomWaitsForTheRelease)
{
    graph.setZoomIndex(3);
    EXPECT_EQ(3000.0f, graph.getTimeEnd());
    EXPECT_EQ(3000.0f, model.timeSpan);
    graph.setSelectedParameter(1);
    EXPECT_EQ(0, graph.getEffectiveZoom());
    EXPECT_EQ(500.0f, model.timeSpan);
    graph.setZoomIndex(6);
    EXPECT_EQ(6, graph.getZoomIndex());
    EXPECT_EQ(500.0f, model.timeSpan) << "stored, not applied while held";
    graph.setSelectedParameter(77);
    EXPECT_EQ(ZSReverbGraph::kNoSelection, graph.getSelectedParameter());
    EXPECT_EQ(10000.0f, graph.getTimeEnd());
    EXPECT_EQ(10000.0f, model.timeSpan);
    // Other handles keep the chosen span; indices outside the nine change nothing.
    graph.setSelectedParameter(0);
    EXPECT_EQ(6, graph.getEffectiveZoom());
    graph.setZoomIndex(9);
    graph.setZoomIndex(-1);
    EXPECT_EQ(6, graph.getZoomIndex());
}

// The handles' steps past the ends of their tracks: the range's end, and for times before the
// initial delay the range minimum (no logarithm of nothing).
TEST_F(ReverbGraphTest, HandlesPastTheirTracksEndsGiveTheRangesEnds)
{
    graph.setParameter(1, 1.0f); // the longest initial delay
    graph.setZoomIndex(4);
    struct Case
    {
        int32_t tag;
        ZPoint start, end;
        ZPoint at;
        int32_t expected;
    };
    const Case cases[] = {
        {0, {36, 317}, {316, 317}, {-500, 317}, 0},    {2, {36, 345}, {316, 345}, {-500, 345}, 0},
        {3, {36, 359}, {316, 359}, {-500, 359}, 0},    {7, {126, 94}, {406, 94}, {-500, 94}, 1},
        {8, {126, 108}, {406, 108}, {-500, 108}, 1},   {1, {36, 331}, {316, 331}, {-500, 331}, 0},
        {1, {36, 331}, {316, 331}, {900, 331}, 127},   {4, {126, 122}, {406, 122}, {900, 122}, 10},
        {4, {126, 122}, {406, 122}, {-900, 122}, 0},   {5, {36, 125}, {126, 35}, {500, -500}, 52},
        {5, {36, 125}, {126, 35}, {-500, 500}, 0},     {6, {0, 90}, {90, 0}, {-500, 500}, 34},
        {6, {0, 90}, {90, 0}, {500, -500}, 60},        {9, {319, 293}, {409, 203}, {900, -500}, 59},
        {9, {319, 293}, {409, 203}, {-900, 900}, 1},
    };
    for (const Case& c : cases) {
        ZSReverbKnob knob(nullptr, ZRect{13, 30, 517, 402}, c.tag, &model, &graph);
        knob.setGeometry(ZRect{0, 0, 40, 10}, ZPoint{3, 1}, c.start, c.end);
        EXPECT_EQ(c.expected, knob.stepAt(c.at.x, c.at.y)) << c.tag << " at " << c.at.x << "," << c.at.y;
    }
}

} // namespace

// The framework's factory accessor; these tests build their objects themselves.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kHallBuild);
}
