#include "platform/gdiplus/tests/GdiplusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lx62::gdiplus::test {
namespace {

class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(session_.status(), Ok); }

    // The pixels of one row (or column) that hold `colour`, as x (or y) positions.
    static std::vector<int> rowHits(const Surface& s, int y, int width, ARGB colour)
    {
        std::vector<int> hits;
        for (int x = 0; x < width; ++x) {
            if (s.pixel(x, y) == colour) {
                hits.push_back(x);
            }
        }
        return hits;
    }
    static std::vector<int> columnHits(const Surface& s, int x, int height, ARGB colour)
    {
        std::vector<int> hits;
        for (int y = 0; y < height; ++y) {
            if (s.pixel(x, y) == colour) {
                hits.push_back(y);
            }
        }
        return hits;
    }

    GdiplusSession session_;
};

TEST_F(GraphicsTest, OnePixelOutlineLandsOnFirstAndLastRowsAndColumns)
{
    Surface s(32, 32);
    Pen pen(kRed);
    // (10, 10, 20, 20) drawn as a frame: width - 1 and height - 1 go to GDI+.
    ASSERT_EQ(GdipDrawRectangleI(s.graphics(), pen.pen, 10, 10, 9, 9), Ok);
    EXPECT_EQ(rowHits(s, 10, 32, kRed), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(rowHits(s, 15, 32, kRed), (std::vector<int>{10, 19}));
    EXPECT_EQ(columnHits(s, 19, 32, kRed), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(s.pixel(20, 20), 0u);
    EXPECT_EQ(s.pixel(9, 9), 0u);
}

TEST_F(GraphicsTest, FillCoversLeftTopUpToButNotIncludingRightBottom)
{
    Surface s(32, 32);
    Brush brush(kBlue);
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 10, 10, 10, 10), Ok);
    EXPECT_EQ(rowHits(s, 10, 32, kBlue), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(columnHits(s, 19, 32, kBlue), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Nothing for an empty rectangle.
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 0, 5), Ok);
    EXPECT_EQ(s.pixel(0, 0), 0u);
}

TEST_F(GraphicsTest, SmoothingBlendsTheEdgesOfSlantedLinesOnlyWhenAntiAliased)
{
    auto partial = [](const Surface& s) {
        int count = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const ARGB alpha = s.pixel(x, y) >> 24;
                count += alpha > 0 && alpha < 255 ? 1 : 0;
            }
        }
        return count;
    };
    Pen pen(kRed);
    Surface aliased(32, 32);
    SmoothingMode mode = SmoothingModeDefault;
    ASSERT_EQ(GdipGetSmoothingMode(aliased.graphics(), &mode), Ok);
    EXPECT_EQ(mode, SmoothingModeNone);
    GdipDrawLineI(aliased.graphics(), pen.pen, 2, 3, 29, 17);
    EXPECT_EQ(partial(aliased), 0);
    Surface smooth(32, 32);
    ASSERT_EQ(GdipSetSmoothingMode(smooth.graphics(), SmoothingModeAntiAlias), Ok);
    GdipDrawLineI(smooth.graphics(), pen.pen, 2, 3, 29, 17);
    EXPECT_GT(partial(smooth), 0);
    EXPECT_EQ(GdipSetPageUnit(smooth.graphics(), UnitPixel), Ok);
    EXPECT_EQ(GdipSetPageUnit(smooth.graphics(), UnitPoint), NotImplemented);
    EXPECT_EQ(GdipSetInterpolationMode(smooth.graphics(), InterpolationModeLowQuality), Ok);
    EXPECT_EQ(GdipSetPixelOffsetMode(smooth.graphics(), PixelOffsetModeNone), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(smooth.graphics(), static_cast<SmoothingMode>(9)), InvalidParameter);
}

TEST_F(GraphicsTest, LinesIncludeBothEnds)
{
    struct Case
    {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> on;
        std::vector<std::pair<int, int>> off;
    };
    const Case cases[] = {
        {2, 5, 8, 5, {{2, 5}, {8, 5}}, {{1, 5}, {9, 5}, {5, 4}, {5, 6}}},
        {8, 5, 2, 5, {{2, 5}, {8, 5}}, {{1, 5}, {9, 5}}},
        {4, 1, 4, 9, {{4, 1}, {4, 9}}, {{4, 0}, {4, 10}, {3, 5}}},
        {1, 1, 9, 9, {{1, 1}, {5, 5}, {9, 9}}, {{2, 1}, {1, 2}, {10, 10}}},
        {0, 0, 8, 2, {{0, 0}, {4, 1}, {8, 2}}, {{0, 1}, {8, 1}}},
    };
    for (const Case& c : cases) {
        Surface s(12, 12);
        Pen pen(kGreen);
        ASSERT_EQ(GdipDrawLineI(s.graphics(), pen.pen, c.x1, c.y1, c.x2, c.y2), Ok);
        const std::string where = std::to_string(c.x1) + "," + std::to_string(c.y1) + " -> " +
                                  std::to_string(c.x2) + "," + std::to_string(c.y2);
        for (auto [x, y] : c.on) {
            EXPECT_EQ(s.pixel(x, y), kGreen) << where << " at " << x << "," << y;
        }
        for (auto [x, y] : c.off) {
            EXPECT_EQ(s.pixel(x, y), 0u) << where << " at " << x << "," << y;
        }
    }
}

TEST_F(GraphicsTest, DashedPenLeavesGapsAndOtherStylesAreSolid)
{
    Surface s(40, 4);
    Pen pen(kRed);
    ASSERT_EQ(GdipSetPenDashStyle(pen.pen, DashStyleDash), Ok);
    ASSERT_EQ(GdipDrawLineI(s.graphics(), pen.pen, 0, 1, 39, 1), Ok);
    const std::vector<int> dashed = rowHits(s, 1, 40, kRed);
    EXPECT_GT(dashed.size(), 20u);
    EXPECT_LT(dashed.size(), 36u);
    // Three on, one off.
    EXPECT_EQ(s.pixel(0, 1), kRed);
    EXPECT_EQ(s.pixel(2, 1), kRed);
    EXPECT_EQ(s.pixel(3, 1), 0u);
    EXPECT_EQ(s.pixel(4, 1), kRed);
}

TEST_F(GraphicsTest, WidePenCentresOnTheLine)
{
    Surface s(20, 20);
    Pen pen(kBlue, 3.0f);
    ASSERT_EQ(GdipDrawLineI(s.graphics(), pen.pen, 2, 10, 17, 10), Ok);
    EXPECT_EQ(columnHits(s, 10, 20, kBlue), (std::vector<int>{9, 10, 11}));
}

TEST_F(GraphicsTest, ClipRectangleReplacesOrIntersectsThePreviousClip)
{
    Brush brush(kRed);
    {
        Surface s(20, 20);
        ASSERT_EQ(GdipSetClipRectI(s.graphics(), 0, 0, 10, 10, CombineModeReplace), Ok);
        ASSERT_EQ(GdipSetClipRectI(s.graphics(), 5, 5, 10, 10, CombineModeReplace), Ok);
        ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 20, 20), Ok);
        EXPECT_EQ(s.pixel(2, 2), 0u) << "the first clip is gone";
        EXPECT_EQ(s.pixel(12, 12), kRed);
        EXPECT_EQ(s.pixel(15, 15), 0u);
    }
    {
        Surface s(20, 20);
        ASSERT_EQ(GdipSetClipRectI(s.graphics(), 0, 0, 10, 10, CombineModeReplace), Ok);
        ASSERT_EQ(GdipSetClipRectI(s.graphics(), 5, 5, 10, 10, CombineModeIntersect), Ok);
        ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 20, 20), Ok);
        EXPECT_EQ(s.pixel(2, 2), 0u);
        EXPECT_EQ(s.pixel(7, 7), kRed);
        EXPECT_EQ(s.pixel(12, 12), 0u);
        EXPECT_EQ(GdipSetClipRectI(s.graphics(), 0, 0, 1, 1, CombineModeUnion), NotImplemented);
    }
}

TEST_F(GraphicsTest, EachFillTakesTheClipInForceThenAlsoWhenAnEarlierClipComesBack)
{
    // One graphics drawing many times, as a canvas does: the clip changes between the fills and
    // returns to ones it had before.
    Brush brush(kRed);
    Surface s(20, 20);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathRectangleI(path, 0, 0, 4, 4), Ok);
    struct Step
    {
        const char* clip; // "path", "rect", "rect+intersect", "none"
        int x, y;         // the 1 x 1 fill, on a pixel no earlier step filled
        bool filled;
    };
    const Step steps[] = {
        {"path", 1, 1, true},           {"path", 6, 6, false},
        {"rect", 6, 6, true},           {"rect", 2, 1, false},
        {"path", 2, 2, true},           {"path", 7, 7, false},
        {"none", 12, 12, true},         {"rect+intersect", 9, 9, false},
        {"rect+intersect", 8, 7, true}, {"path", 3, 3, true},
        {"none", 18, 18, true},
    };
    for (const Step& step : steps) {
        const std::string clip = step.clip;
        if (clip == "path") {
            ASSERT_EQ(GdipSetClipPath(s.graphics(), path, CombineModeReplace), Ok);
        } else if (clip == "rect") {
            ASSERT_EQ(GdipSetClipRectI(s.graphics(), 5, 5, 4, 4, CombineModeReplace), Ok);
        } else if (clip == "rect+intersect") {
            ASSERT_EQ(GdipSetClipRectI(s.graphics(), 5, 5, 4, 4, CombineModeReplace), Ok);
            ASSERT_EQ(GdipSetClipRectI(s.graphics(), 6, 6, 10, 10, CombineModeIntersect), Ok);
        } else {
            ASSERT_EQ(GdipResetClip(s.graphics()), Ok);
        }
        ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), step.x, step.y, 1, 1), Ok);
        EXPECT_EQ(s.pixel(step.x, step.y), step.filled ? kRed : 0u) << step.clip << " at " << step.x;
    }
    GdipDeletePath(path);
}

TEST_F(GraphicsTest, SavedClipRegionComesBack)
{
    Surface s(20, 20);
    Brush brush(kGreen);
    ASSERT_EQ(GdipSetClipRectI(s.graphics(), 0, 0, 5, 5, CombineModeReplace), Ok);
    GpRegion* saved = nullptr;
    ASSERT_EQ(GdipCreateRegion(&saved), Ok);
    ASSERT_EQ(GdipGetClip(s.graphics(), saved), Ok);
    ASSERT_EQ(GdipSetClipRectI(s.graphics(), 10, 10, 5, 5, CombineModeReplace), Ok);
    ASSERT_EQ(GdipSetClipRegion(s.graphics(), saved, CombineModeReplace), Ok);
    GdipDeleteRegion(saved);
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 20, 20), Ok);
    EXPECT_EQ(s.pixel(2, 2), kGreen);
    EXPECT_EQ(s.pixel(12, 12), 0u);
    // An infinite region is no clip at all.
    GpRegion* everything = nullptr;
    ASSERT_EQ(GdipCreateRegion(&everything), Ok);
    ASSERT_EQ(GdipSetClipRegion(s.graphics(), everything, CombineModeReplace), Ok);
    GdipDeleteRegion(everything);
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 20, 20), Ok);
    EXPECT_EQ(s.pixel(12, 12), kGreen);
}

TEST_F(GraphicsTest, EllipseClipPathFitsItsBox)
{
    Surface s(12, 12);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // The box (0, 0, 10, 10) as the editors give it: one pixel larger on each side.
    ASSERT_EQ(GdipAddPathEllipseI(path, -1, -1, 11, 11), Ok);
    INT points = 0;
    ASSERT_EQ(GdipGetPointCount(path, &points), Ok);
    EXPECT_EQ(points, 13);
    ASSERT_EQ(GdipSetClipPath(s.graphics(), path, CombineModeReplace), Ok);
    GdipDeletePath(path);
    Brush brush(kBlue);
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 12, 12), Ok);
    EXPECT_EQ(rowHits(s, 4, 12, kBlue), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(columnHits(s, 4, 12, kBlue), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.pixel(0, 0), 0u);
    EXPECT_EQ(s.pixel(9, 9), 0u);
}

TEST_F(GraphicsTest, ClearInsideTheClipLeavesTransparentBlackThere)
{
    Surface s(20, 20);
    s.fill(kWhite);
    ASSERT_EQ(GdipSetClipRectI(s.graphics(), 0, 0, 8, 20, CombineModeReplace), Ok);
    ASSERT_EQ(GdipSetClipRectI(s.graphics(), 4, 4, 10, 10, CombineModeIntersect), Ok);
    ASSERT_EQ(GdipGraphicsClear(s.graphics(), 0), Ok);
    EXPECT_EQ(s.pixel(5, 5), 0u);
    EXPECT_EQ(s.pixel(9, 5), kWhite) << "outside the first clip";
    EXPECT_EQ(s.pixel(2, 2), kWhite);
}

TEST_F(GraphicsTest, TranslucentFillBlendsOverWhatIsThere)
{
    Surface s(4, 4);
    s.fill(kWhite);
    Brush brush(0x80FF0000);
    ASSERT_EQ(GdipFillRectangleI(s.graphics(), brush.get(), 0, 0, 4, 4), Ok);
    const ARGB p = s.pixel(1, 1);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_EQ((p >> 16) & 255, 255u);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 127, 2);
}

TEST_F(GraphicsTest, PolygonsFillAlternateAndOutlineClosed)
{
    Surface s(20, 20);
    Brush brush(kRed);
    const GpPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    ASSERT_EQ(GdipFillPolygonI(s.graphics(), brush.get(), square, 4, FillModeAlternate), Ok);
    EXPECT_EQ(rowHits(s, 5, 20, kRed), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    Pen pen(kGreen);
    const GpPoint triangle[] = {{14, 2}, {18, 2}, {14, 6}};
    ASSERT_EQ(GdipDrawPolygonI(s.graphics(), pen.pen, triangle, 3), Ok);
    EXPECT_EQ(s.pixel(14, 4), kGreen) << "the closing edge is drawn";
    EXPECT_EQ(s.pixel(16, 4), kGreen);
    EXPECT_EQ(s.pixel(15, 3), 0u);
}

TEST(GdiplusStartup, ObjectsAreMadeOnlyWhileStarted)
{
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen1(kBlack, 1, UnitWorld, &pen), GdiplusNotInitialized);
    EXPECT_EQ(pen, nullptr);
    ULONG_PTR token = 0;
    GdiplusStartupInput wrongVersion;
    wrongVersion.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&token, &wrongVersion, nullptr), UnsupportedGdiplusVersion);
    {
        GdiplusSession outer;
        {
            GdiplusSession inner;
        }
        // Counted: the outer start-up still holds.
        EXPECT_EQ(GdipCreatePen1(kBlack, 1, UnitWorld, &pen), Ok);
        GdipDeletePen(pen);
    }
    EXPECT_EQ(GdipCreatePen1(kBlack, 1, UnitWorld, &pen), GdiplusNotInitialized);
}

} // namespace
} // namespace lx62::gdiplus::test
