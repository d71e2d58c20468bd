// The compressor graph: its axes, the curve it draws from the core's snapshot over its
// background, its disabled look and the parameters that redraw it.
#include "framework/gui/tests/RecordingCanvas.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_CompGraph.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {

using lx62::gui::test::Call;
using lx62::gui::test::RecordingCanvas;

constexpr ZRect kRect{156, 57, 236, 132};
constexpr ZRect kPlot{174, 62, 231, 119};

class CompGraphTest : public ChStripEditorTest
{
protected:
    void SetUp() override
    {
        ChStripEditorTest::SetUp();
        open([this](TestEditor& e) {
            graph_ = createCompGraph(&e, kRect, kPlot, 30009, e.getBitmap("vlcs_bak_glp_cmp.png"),
                                     e.getBitmap("vlcs_bak_glp_cmp.png"), ZColor{204, 204, 204},
                                     ZColor{102, 102, 102}, 2);
            e.addControl(graph_);
            graph_->setCore(&core_);
        });
    }
    std::vector<Call> draw()
    {
        RecordingCanvas canvas;
        graph_->redraw(canvas, 0);
        return canvas.calls();
    }
    static std::vector<ZPoint> curve(const std::vector<Call>& calls)
    {
        std::vector<ZPoint> points;
        for (const Call& c : calls) {
            if (c.op == "moveTo" || c.op == "lineTo") {
                points.push_back(c.point);
            }
        }
        return points;
    }

    ZXKM_CompGraph* graph_ = nullptr;
};

TEST_F(CompGraphTest, AxesSpanTheEditorsPlot)
{
    struct Case
    {
        double db;
        int x;
        int y;
    };
    const Case cases[] = {{-60.0, 0, 56}, {0.0, 56, 0}, {-30.0, 28, 28}, {-59.0, 1, 55}, {-1.0, 55, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(graph_->inputToX(c.db), c.x) << c.db;
        EXPECT_EQ(graph_->outputToY(c.db), c.y) << c.db;
    }
    EXPECT_DOUBLE_EQ(graph_->xToInput(0), -60.0);
    EXPECT_DOUBLE_EQ(graph_->xToInput(56), 0.0);
    EXPECT_DOUBLE_EQ(graph_->xToInput(1), -60.0 + 60.0 / 56.0);
    EXPECT_DOUBLE_EQ(graph_->yToOutput(0), 0.0);
    EXPECT_DOUBLE_EQ(graph_->yToOutput(56), -60.0);
}

TEST_F(CompGraphTest, DrawsTheCoresCurveOverItsBackgroundInsideThePlot)
{
    const std::vector<Call> calls = draw();
    std::vector<std::string> ops;
    for (const Call& c : calls) {
        if (c.op != "moveTo" && c.op != "lineTo") {
            ops.push_back(c.op);
        }
    }
    // The pane's own clip and state around it, then background, colour, width, plot clip, curve.
    const std::vector<std::string> expected = {"saveState",   "setClipRect",  "drawBitmapPlain", "setColor",
                                               "setLineWidth", "setClipRect", "resetClip",       "restoreState"};
    EXPECT_EQ(ops, expected);
    const auto bitmap = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == "drawBitmapPlain"; });
    EXPECT_EQ(bitmap->rect, kRect);
    EXPECT_EQ(bitmap->point, (ZPoint{0, 0}));
    const auto colour = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == "setColor"; });
    EXPECT_EQ(colour->color, (ZColor{204, 204, 204}));
    EXPECT_EQ(colour->value, 255);
    const auto width = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == "setLineWidth"; });
    EXPECT_EQ(width->value, 2);
    EXPECT_EQ(std::find_if(width, calls.end(), [](const Call& c) { return c.op == "setClipRect"; })->rect, kPlot);

    const std::vector<ZPoint> points = curve(calls);
    ASSERT_EQ(points.size(), 57u);
    EXPECT_EQ(std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == "moveTo"; })->point,
              points.front());
    for (int i = 0; i < 57; ++i) {
        const double out = core_.transferCurve(graph_->xToInput(i));
        EXPECT_EQ(points[static_cast<size_t>(i)], (ZPoint{174 + i, 62 + graph_->outputToY(out)})) << i;
    }
}

TEST_F(CompGraphTest, DisabledLookUsesTheDisabledColour)
{
    graph_->setEnabled(false);
    const std::vector<Call> calls = draw();
    const auto colour = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.op == "setColor"; });
    ASSERT_NE(colour, calls.end());
    EXPECT_EQ(colour->color, (ZColor{102, 102, 102}));
    EXPECT_EQ(curve(calls).size(), 57u);
}

TEST_F(CompGraphTest, RedrawsForTheCurvesParametersOnly)
{
    struct Case
    {
        int32_t tag;
        bool redraws;
    };
    const Case cases[] = {{kCsDrive, true},          {kCsRatio, true},          {kCsKnee, true},
                          {kCsThresholdOffset, true}, {kCsMakeupAmount, true},   {kCsAttack, false},
                          {kCsRelease, false},        {kCsSideChainGain, false}, {kCsMidGain, false}};
    for (const Case& c : cases) {
        settle();
        graph_->setParameter(c.tag, 0.5f);
        EXPECT_EQ(graph_->isDirty(), c.redraws) << c.tag;
    }
}

TEST_F(CompGraphTest, RecomputesOnlyWhenTheCoreHandsOverANewCurve)
{
    ZPoint at{0, 0};
    auto d = driver();
    const std::vector<ZPoint> before = curve(draw());
    settle();
    d.idle(at);
    EXPECT_FALSE(graph_->isDirty()); // nothing moved on

    setPlain(kCsAttack, 100.0f); // not on the curve: the core hands nothing over
    settle();
    d.idle(at);
    EXPECT_FALSE(graph_->isDirty());

    // A change the core took without the editor pushing it (the processor's own timing).
    core_.setParameterOld(kCsRatio, 10.0f);
    core_.setParameterOld(kCsDrive, 200.0f);
    d.idle(at);
    EXPECT_TRUE(graph_->isDirty());
    const std::vector<ZPoint> after = curve(draw());
    EXPECT_NE(before, after);
    EXPECT_EQ(after.back().y, 62 + graph_->outputToY(core_.transferCurve(0.0)));
}

} // namespace
} // namespace chstrip_editor_test
