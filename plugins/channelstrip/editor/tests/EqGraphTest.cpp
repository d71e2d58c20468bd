// The EQ graph: axes and texts on the editor's plot, the order and colours of its lines, its
// markers and their hit priority, and the drags, wheel steps and keys on the markers as the
// parameter broadcasts that reach the host, with and without a device.
#include "framework/gui/tests/RecordingCanvas.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/text/Text.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {

using lx62::gui::test::Call;
using lx62::gui::test::RecordingCanvas;

constexpr ZRect kRect{285, 57, 496, 132};
constexpr ZRect kPlot{302, 62, 491, 119};
constexpr ZColor kWhite{255, 255, 255};
constexpr ZColor kBandNormal{0, 116, 138};
constexpr ZColor kBandHighlight{103, 254, 255};
constexpr ZColor kBandDisabled{80, 80, 80};

class EqGraphTest : public ChStripEditorTest
{
protected:
    void SetUp() override
    {
        ChStripEditorTest::SetUp();
        open([this](TestEditor& e) {
            graph_ = createEqGraph(&e, kRect, kPlot, 30010, e.getBitmap("vlcs_bak_glp_eq.png"),
                                   e.getBitmap("vlcs_bak_glp_eq.png"), ZRect{0, 0, 11, 11}, 2,
                                   e.getBitmap("vlcs_mkr_low.png"), e.getBitmap("vlcs_mkr_mid.png"),
                                   e.getBitmap("vlcs_mkr_hig.png"));
            e.addControl(graph_);
            graph_->setCore(&core_);
            graph_->setBandStyle(0, 1, kWhite, kWhite, ZColor{128, 128, 128}, 51);
            for (int band = 1; band <= 3; ++band) {
                graph_->setBandStyle(band, 1, kBandNormal, kBandHighlight, kBandDisabled, 255);
            }
        });
        // Three distinct curves: low +6 dB at 63 Hz, mid -6 dB at 2 kHz, high +12 dB at 10 kHz.
        setPlain(kCsLowFrequency, 32.0f);
        setPlain(kCsLowGain, 240.0f);
        setPlain(kCsMidFrequency, 84.0f);
        setPlain(kCsMidGain, 120.0f);
        setPlain(kCsHighFrequency, 108.0f);
        setPlain(kCsHighGain, 300.0f);
    }
    std::vector<Call> draw()
    {
        RecordingCanvas canvas;
        graph_->redraw(canvas, 0);
        return canvas.calls();
    }
    std::vector<ZPoint> expectedLine(int band) const
    {
        std::vector<ZPoint> line;
        for (int x = kPlot.left; x < kPlot.right; ++x) {
            line.push_back(ZPoint{x, graph_->dbToY(core_.getEqResponse(graph_->xToFreq(x), int16_t(band)))});
        }
        return line;
    }
    struct Line
    {
        int band;
        ZColor colour;
    };
    // The polylines drawn, each named by the band whose response it is.
    std::vector<Line> lines(const std::vector<Call>& calls) const
    {
        std::vector<Line> out;
        ZColor colour;
        std::vector<ZPoint> points;
        auto flush = [&] {
            for (int band = 0; band < 4 && !points.empty(); ++band) {
                if (points == expectedLine(band)) {
                    out.push_back({band, colour});
                }
            }
            points.clear();
        };
        for (const Call& c : calls) {
            if (c.op == "setColor") {
                flush();
                colour = c.color;
            } else if (c.op == "moveTo" || c.op == "lineTo") {
                points.push_back(c.point);
            }
        }
        flush();
        return out;
    }
    ZPoint markerCentre(int band)
    {
        const ZRect r = graph_->markerRect(band);
        return ZPoint{r.left + 5, r.top + 5};
    }
    std::vector<std::pair<int32_t, intptr_t>> activity() const { return editor_->activity; }
    intptr_t self() const { return reinterpret_cast<intptr_t>(graph_); }

    ZXKM_EqGraph* graph_ = nullptr;
};

TEST_F(EqGraphTest, AxesOfTheEditorsPlot)
{
    EXPECT_EQ(graph_->freqToX(20.0), 302);
    EXPECT_EQ(graph_->freqToX(20000.0), 490);
    EXPECT_EQ(graph_->freqToX(632.456), 396); // the middle decade and a half
    EXPECT_EQ(graph_->dbToY(0.0), 90);
    EXPECT_EQ(graph_->dbToY(20.0), 62);
    EXPECT_EQ(graph_->dbToY(-20.0), 118);
    EXPECT_DOUBLE_EQ(graph_->yToDb(62), 20.0);
    EXPECT_DOUBLE_EQ(graph_->yToDb(118), -20.0);
    EXPECT_DOUBLE_EQ(graph_->yToDb(90), 0.0);
    EXPECT_NEAR(graph_->xToFreq(302), 20.0, 1e-9);
    EXPECT_NEAR(graph_->xToFreq(490), 20000.0, 1e-6);
}

TEST_F(EqGraphTest, FrequencyTextsHandedToTheDevice)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    const Case cases[] = {{999.94, "999.9"}, {1000.0, "1.00k"}, {9999.0, "10.00k"}, {10000.0, "10.0k"},
                          {5.0, "20.0"},     {1.0e6, "20.0k"},  {20.0, "20.0"},     {123.45, "123.5"}};
    for (const Case& c : cases) {
        char text[32];
        ZXKM_EqGraph::frequencyText(c.hz, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.hz;
    }
}

TEST_F(EqGraphTest, FilledWholeEqFirstThenLinesWithTheSelectedAndHoveredLast)
{
    struct Case
    {
        int selected;
        int hovered;
        std::vector<int> order;
    };
    const Case cases[] = {
        {-1, -1, {3, 2, 1, 0}}, {2, 3, {1, 0, 3, 2}}, {0, 2, {3, 1, 2, 0}},
        {2, 2, {3, 1, 0, 2}},   {1, -1, {3, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        graph_->setSelectedBand(c.selected);
        graph_->setHover(event_, c.hovered == -1 ? 0 : 1, c.hovered);
        const std::vector<Call> calls = draw();
        const std::vector<Line> drawn = lines(calls);
        std::vector<int> order;
        for (const Line& l : drawn) {
            order.push_back(l.band);
        }
        EXPECT_EQ(order, c.order) << "selected " << c.selected << " hovered " << c.hovered;
        for (const Line& l : drawn) {
            const bool lit = l.band == c.selected || l.band == c.hovered || c.selected == 0;
            const ZColor want = l.band == 0 ? kWhite : (lit ? kBandHighlight : kBandNormal);
            EXPECT_EQ(l.colour, want) << "band " << l.band;
        }
        // The area comes before every line: band 0's highlight at its alpha, closed on 0 dB.
        const auto fill = std::find_if(calls.begin(), calls.end(), [](const Call& k) { return k.op == "fillPolygon"; });
        ASSERT_NE(fill, calls.end());
        EXPECT_EQ(fill->value, 189 + 2);
        EXPECT_EQ(fill->points.front(), (ZPoint{301, 90}));
        EXPECT_EQ(fill->points.back(), (ZPoint{492, 90}));
        EXPECT_EQ(std::vector<ZPoint>(fill->points.begin() + 1, fill->points.end() - 1), expectedLine(0));
        const auto colour = std::prev(fill, 2);
        EXPECT_EQ(colour->op, "setColor");
        EXPECT_EQ(colour->value, 51);
        EXPECT_LT(fill - calls.begin(),
                  std::find_if(calls.begin(), calls.end(), [](const Call& k) { return k.op == "moveTo"; }) -
                      calls.begin());
    }
}

TEST_F(EqGraphTest, MarkersSitOnTheBandsAndShowTheirRows)
{
    struct Case
    {
        int selected;
        bool enabled;
        int rows[3];
    };
    const Case cases[] = {{-1, true, {0, 0, 0}}, {2, true, {0, 1, 0}}, {0, true, {1, 1, 1}}, {2, false, {2, 2, 2}}};
    for (const Case& c : cases) {
        graph_->setSelectedBand(c.selected);
        graph_->setHover(event_, 1, 3); // hovering changes no marker
        graph_->setEnabled(c.enabled);
        const std::vector<Call> calls = draw();
        std::vector<Call> markers;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(markers),
                     [](const Call& k) { return k.op.starts_with("drawBitmap"); });
        ASSERT_EQ(markers.size(), 4u); // the background, then low, mid, high
        for (int band = 1; band <= 3; ++band) {
            const Call& m = markers[static_cast<size_t>(band)];
            const int x = graph_->freqToX(core_.getBandFrequency(int16_t(band)));
            const int y = graph_->dbToY(core_.getBandGain(int16_t(band)));
            EXPECT_EQ(m.rect, (ZRect{x - 5, y - 5, x + 6, y + 6})) << band;
            EXPECT_EQ(m.point, (ZPoint{0, c.rows[band - 1] * 11})) << band;
        }
    }
}

TEST_F(EqGraphTest, OverlappingMarkersHitHighBeforeMidBeforeLow)
{
    // All three at 1.6 kHz and 0 dB.
    for (int32_t p : {kCsLowFrequency, kCsMidFrequency, kCsHighFrequency}) {
        setPlain(p, p == kCsLowFrequency ? 72.0f : 72.0f);
    }
    setPlain(kCsHighFrequency, 60.0f);
    setPlain(kCsMidFrequency, 60.0f);
    setPlain(kCsLowFrequency, 60.0f);
    for (int32_t p : {kCsLowGain, kCsMidGain, kCsHighGain}) {
        setPlain(p, 180.0f);
    }
    const ZPoint common = markerCentre(1);
    ASSERT_EQ(markerCentre(2), common);
    ASSERT_EQ(markerCentre(3), common);
    EXPECT_EQ(graph_->hitMarker(common), 3);
    setPlain(kCsHighFrequency, 124.0f);
    EXPECT_EQ(graph_->hitMarker(common), 2);
    setPlain(kCsMidFrequency, 124.0f);
    EXPECT_EQ(graph_->hitMarker(common), 1);
    // Two pixels of margin on every side, right and bottom exclusive.
    const ZRect r = graph_->markerRect(1);
    EXPECT_EQ(graph_->hitMarker(ZPoint{r.left - 2, r.top - 2}), 1);
    EXPECT_EQ(graph_->hitMarker(ZPoint{r.right + 1, r.bottom + 1}), 1);
    EXPECT_EQ(graph_->hitMarker(ZPoint{r.right + 2, common.y}), -1);
    EXPECT_EQ(graph_->hitMarker(ZPoint{common.x, r.top - 3}), -1);
}

TEST_F(EqGraphTest, DragMovesTheMarkerFromWhereItStoodInTheDisplayUnitsWithoutADevice)
{
    auto d = driver();
    const double startHz = storage_->currentDeviceDisplayValue(kCsMidFrequency);
    EXPECT_DOUBLE_EQ(startHz, ChannelStripLaws::frequencyFromIndex(84)); // the shown value, not the step
    const ZPoint grab = markerCentre(2);
    // Grab the marker off-centre: it follows the mouse from where it stood, not from the mouse.
    const ZPoint press{grab.x + 2, grab.y - 1};
    ASSERT_TRUE(d.down(press));
    EXPECT_EQ(activity(), (std::vector<std::pair<int32_t, intptr_t>>{{1, self()}}));
    EXPECT_EQ(graph_->getSelectedBand(), 2);
    d.move(ZPoint{press.x, press.y - 8}); // 8 pixels up: about 5.7 dB
    const double wantDb = graph_->yToDb(graph_->dbToY(-6.0) - 8);
    EXPECT_NEAR(ChannelStripLaws::gainFromStep(int(plain(kCsMidGain))), wantDb, 0.05);
    EXPECT_EQ(plain(kCsMidFrequency), 84.0f); // no sideways movement, no frequency
    d.move(ZPoint{press.x + 20, press.y - 8});
    const double wantHz = graph_->xToFreq(graph_->freqToX(startHz) + 20);
    const double gotHz = ChannelStripLaws::frequencyFromIndex(int(plain(kCsMidFrequency)));
    EXPECT_LT(std::fabs(std::log(gotHz / wantHz)), 0.6 * std::log(10.0) / 40.0); // the nearest R40 step
    d.up(ZPoint{press.x + 20, press.y - 8});
    EXPECT_EQ(activity().back(), (std::pair<int32_t, intptr_t>{0, self()}));
    EXPECT_FALSE(graph_->isDragging());
    EXPECT_EQ(graph_->getLastDragMode(), ZXKM_EqGraph::kDragFree);
    EXPECT_EQ(graph_->getKeyboardBand(), 2);
    EXPECT_TRUE(host_.balanced());
}

TEST_F(EqGraphTest, ShiftDragChoosesItsAxisAfterFourPixels)
{
    struct Case
    {
        int dx;
        int dy;
        int mode;
    };
    const Case cases[] = {{4, 4, ZXKM_EqGraph::kDragGain}, {4, 3, ZXKM_EqGraph::kDragFrequency},
                          {3, 3, 0},                        {0, -5, ZXKM_EqGraph::kDragGain},
                          {-6, 2, ZXKM_EqGraph::kDragFrequency}};
    for (const Case& c : cases) {
        auto d = driver();
        const ZPoint at = markerCentre(3);
        ASSERT_TRUE(d.down(at, 1, 1));
        EXPECT_EQ(graph_->getDragMode(), 0);
        d.move(ZPoint{at.x + c.dx, at.y + c.dy}, 1, 1);
        EXPECT_EQ(graph_->getDragMode(), c.mode) << c.dx << "," << c.dy;
        d.up(ZPoint{at.x + c.dx, at.y + c.dy});
        setPlain(kCsHighFrequency, 108.0f);
        setPlain(kCsHighGain, 300.0f);
    }
}

TEST_F(EqGraphTest, AltDragsTheMidBandsQAndKeysFollowTheLastDrag)
{
    auto d = driver();
    const float q = plain(kCsMidQ);
    const ZPoint at = markerCentre(2);
    ASSERT_TRUE(d.down(at, 1, 4));
    EXPECT_EQ(graph_->getDragMode(), ZXKM_EqGraph::kDragQ);
    d.move(ZPoint{at.x + 5, at.y - 3}, 1, 4); // right and up both raise Q, a step a pixel
    EXPECT_EQ(plain(kCsMidQ), q + 8.0f);
    d.up(ZPoint{at.x + 5, at.y - 3});

    struct Case
    {
        int key;
        int32_t parameter;
        float change;
    };
    const Case keys[] = {{17, kCsMidQ, 1.0f},    {15, kCsMidQ, -1.0f},  {16, kCsMidGain, 1.0f},
                         {18, kCsMidGain, -1.0f}, {11, kCsMidGain, 10.0f}, {10, kCsMidGain, -10.0f}};
    for (const Case& k : keys) {
        const float before = plain(k.parameter);
        EXPECT_TRUE(d.keyDown(k.key)) << k.key;
        EXPECT_TRUE(graph_->isKeyBusy());
        d.keyUp(k.key);
        EXPECT_EQ(plain(k.parameter), before + k.change) << k.key;
    }
    // Every key stepping is an activity of its own.
    const auto codes = activity();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), std::pair<int32_t, intptr_t>{1, self()}), 1 + 6);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), std::pair<int32_t, intptr_t>{0, self()}), 1 + 6);

    // The next press ends the key control.
    graph_->endKeyControl();
    const float gain = plain(kCsMidGain);
    d.keyDown(16);
    d.keyUp(16);
    EXPECT_EQ(plain(kCsMidGain), gain);
    EXPECT_TRUE(host_.balanced());
}

TEST_F(EqGraphTest, AltOnABandWithoutQIsAFreeDragAndArrowsThenMoveItsFrequency)
{
    auto d = driver();
    const ZPoint at = markerCentre(1);
    ASSERT_TRUE(d.down(at, 1, 4));
    EXPECT_EQ(graph_->getDragMode(), ZXKM_EqGraph::kDragFree);
    d.up(at);
    const float f = plain(kCsLowFrequency);
    d.keyDown(17);
    d.keyUp(17);
    EXPECT_EQ(plain(kCsLowFrequency), f + 1.0f);
    d.keyDown(15);
    d.keyUp(15);
    d.keyDown(15);
    d.keyUp(15);
    EXPECT_EQ(plain(kCsLowFrequency), f - 1.0f);
}

TEST_F(EqGraphTest, WheelStepsTheGainOfTheMarkerUnderThePointerAndStopsAtTheEnds)
{
    auto d = driver();
    const ZPoint at = markerCentre(3);
    EXPECT_TRUE(d.wheel(at, 3));
    EXPECT_EQ(plain(kCsHighGain), 303.0f);
    EXPECT_EQ(graph_->getSelectedBand(), 3);
    EXPECT_EQ(graph_->getDragMode(), ZXKM_EqGraph::kDragFree);
    EXPECT_EQ(activity(), (std::vector<std::pair<int32_t, intptr_t>>{{1, self()}}));
    host_.clearEdits();
    EXPECT_TRUE(d.wheel(markerCentre(3), 100)); // limited to the range
    EXPECT_EQ(plain(kCsHighGain), 360.0f);
    host_.clearEdits();
    EXPECT_TRUE(d.wheel(markerCentre(3), 1)); // nothing to change: nothing sent
    EXPECT_TRUE(host_.performed.empty());
    // Leaving the markers ends the activity.
    d.idle(ZPoint{kPlot.left + 1, kPlot.bottom - 2});
    EXPECT_EQ(activity().back(), (std::pair<int32_t, intptr_t>{0, self()}));
    EXPECT_EQ(graph_->getDragMode(), 0);
    // Away from the markers the wheel changes no band.
    const float low = plain(kCsLowGain);
    d.wheel(ZPoint{kPlot.left + 1, kPlot.bottom - 2}, 1);
    EXPECT_EQ(plain(kCsLowGain), low);
}

TEST_F(EqGraphTest, HoverFollowsThePointerUnlessAGuideIsOpen)
{
    auto d = driver();
    d.idle(markerCentre(2));
    EXPECT_EQ(graph_->getHoverBand(), 2);
    EXPECT_EQ(input_.cursors.back(), 1);
    editor_->guideOpen = true;
    d.idle(markerCentre(2));
    EXPECT_EQ(graph_->getHoverBand(), -1);
    EXPECT_EQ(input_.cursors.back(), 0);
    editor_->guideOpen = false;
    graph_->setMouseEnabled(false);
    d.idle(markerCentre(2));
    EXPECT_EQ(graph_->getHoverBand(), -1);
}

TEST_F(EqGraphTest, RedrawsForTheEqParametersOnly)
{
    for (int32_t tag = 0; tag < kCsParameterCount; ++tag) {
        settle();
        graph_->setParameter(tag, 0.25f);
        EXPECT_EQ(graph_->isDirty(), tag >= 10 && tag <= 16) << tag;
    }
}

TEST_F(EqGraphTest, TheDeviceReadsTheGraphsTextsAndWithoutOneTheStripsOwnStepsDo)
{
    auto device = lx62::com::make<lx62::testsupport::FakeParmlink>();
    const int x = graph_->freqToX(1000.0);
    const int y = graph_->dbToY(6.0);
    char hz[32];
    ZXKM_EqGraph::frequencyText(graph_->xToFreq(x), hz, sizeof hz);
    const std::string db = lx62::text::format("%f", graph_->yToDb(y));
    std::u16string wideHz(hz, hz + std::strlen(hz));
    std::u16string wideDb(db.begin(), db.end());
    // Without a device the strip's own steps: the nearest frequency (R40 1.00k is step 72) and gain.
    EXPECT_EQ(graph_->xToPlain(kCsMidFrequency, x), 72.0f);
    EXPECT_EQ(graph_->yToPlain(kCsMidGain, y), std::round(10.0f * (float(graph_->yToDb(y)) + 18.0f)));

    device->setText(58, 84, wideHz); // Mid F: whatever step the device says
    device->setText(59, 240, wideDb); // Mid G
    storage_->setFallbackProvider(device.get());
    EXPECT_EQ(graph_->xToPlain(kCsMidFrequency, x), 84.0f) << hz;
    EXPECT_EQ(graph_->yToPlain(kCsMidGain, y), 240.0f) << db;
    // A text the device refuses is read as a decimal number.
    EXPECT_EQ(graph_->yToPlain(kCsMidGain, 62), 20.0f);
    storage_->setFallbackProvider(nullptr);
}

} // namespace
} // namespace chstrip_editor_test
