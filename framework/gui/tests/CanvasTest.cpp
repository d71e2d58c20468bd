// The canvas front: origin, dirty flag, keyed or plain copies and the skipping of empty copies.
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvasStateSt.h"
#include "framework/gui/canvas/ZOffscreenCanvas.h"
#include "framework/gui/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace lx62::gui::test {
namespace {

TEST(Canvas, OriginMovesEverythingButErase)
{
    RecordingCanvas canvas;
    canvas.setOrigin(ZPoint{-10, -20});
    const ZRect r{10, 20, 30, 40};
    canvas.fillRect(r);
    EXPECT_EQ(canvas.last().rect, (ZRect{0, 0, 20, 20}));
    canvas.erase(r);
    EXPECT_EQ(canvas.last().rect, r) << "erase takes the implementation's own pixels";
    canvas.setClipRect(r);
    EXPECT_EQ(canvas.last().rect, (ZRect{0, 0, 20, 20}));
    canvas.setClipEllipse(r);
    EXPECT_EQ(canvas.last().rect, (ZRect{0, 0, 20, 20}));
    canvas.frameRect(r);
    EXPECT_EQ(canvas.last().rect, (ZRect{0, 0, 20, 20}));
    canvas.drawText("a", r, 18);
    EXPECT_EQ(canvas.last().rect, (ZRect{0, 0, 20, 20}));
    canvas.moveTo(10, 20);
    EXPECT_EQ(canvas.last().point, (ZPoint{0, 0}));
    canvas.lineTo(ZPoint{11, 21});
    EXPECT_EQ(canvas.last().point, (ZPoint{1, 1}));

    ZPoint p{5, 5};
    canvas.applyOrigin(p);
    EXPECT_EQ(p, (ZPoint{-5, -15}));
    canvas.removeOrigin(p);
    EXPECT_EQ(p, (ZPoint{5, 5}));
    ZRect q{0, 0, 1, 1};
    canvas.applyOrigin(q);
    EXPECT_EQ(q, (ZRect{-10, -20, -9, -19}));
}

// A limit cuts every clip rectangle set afterwards (no area when they do not meet) and is what a
// reset clips to, until it is lifted.
TEST(Canvas, AClipLimitCutsTheClipsSetUnderIt)
{
    RecordingCanvas canvas;
    canvas.setOrigin(ZPoint{-10, -20});
    canvas.setClipLimit(ZRect{20, 30, 40, 50});
    EXPECT_EQ(canvas.last().rect, (ZRect{10, 10, 30, 30}));
    canvas.setClipRect(ZRect{0, 0, 30, 40});
    EXPECT_EQ(canvas.last().rect, (ZRect{10, 10, 20, 20}));
    canvas.setOrigin(ZPoint{0, 0});
    canvas.setClipRect(ZRect{50, 50, 60, 60});
    EXPECT_TRUE(canvas.last().rect.isEmpty()) << "outside the limit: nothing";
    canvas.resetClip();
    EXPECT_EQ(canvas.last().op, "setClipRect");
    EXPECT_EQ(canvas.last().rect, (ZRect{10, 10, 30, 30}));
    canvas.setClipLimit(ZRect{});
    canvas.setClipRect(ZRect{50, 50, 60, 60});
    EXPECT_EQ(canvas.last().rect, (ZRect{50, 50, 60, 60}));
    canvas.resetClip();
    EXPECT_EQ(canvas.last().op, "resetClip");
}

TEST(Canvas, OnlyDrawingMarksDirty)
{
    struct Case
    {
        const char* what;
        void (*call)(ZCanvas&);
        bool dirty;
    };
    const Case cases[] = {
        {"setClipRect",
         [](ZCanvas& c) {
             c.setClipRect(ZRect{0, 0, 5, 5});
         },
         false},
        {"erase",
         [](ZCanvas& c) {
             c.erase(ZRect{0, 0, 5, 5});
         },
         false},
        {"setColor",
         [](ZCanvas& c) {
             c.setColor(ZColor{1, 2, 3}, 255);
         },
         false},
        {"setLineWidth", [](ZCanvas& c) { c.setLineWidth(2); }, false},
        {"resetClip", [](ZCanvas& c) { c.resetClip(); }, false},
        {"saveState", [](ZCanvas& c) { c.saveState(); }, false},
        {"getTextWidth", [](ZCanvas& c) { c.getTextWidth("x"); }, false},
        {"moveTo", [](ZCanvas& c) { c.moveTo(1, 1); }, true},
        {"setFont", [](ZCanvas& c) { c.setFont("Arial", 12, 0); }, true},
        {"setStandardFont", [](ZCanvas& c) { c.setStandardFont(0, 0); }, true},
        {"fillRect",
         [](ZCanvas& c) {
             c.fillRect(ZRect{0, 0, 5, 5});
         },
         true},
        {"drawText",
         [](ZCanvas& c) {
             c.drawText("x", ZRect{0, 0, 5, 5}, 0);
         },
         true},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        c.call(canvas);
        EXPECT_EQ(canvas.isDirty(), c.dirty) << c.what;
    }
}

TEST(Canvas, CopiesIntoEmptyRectanglesAreSkipped)
{
    RecordingCanvas source;
    ZBitmap bitmap(new FakeBitmapImp("b", 10, 10));
    struct Case
    {
        const char* what;
        void (*call)(ZCanvas&, ZCanvas&, ZBitmap&);
    };
    const Case cases[] = {
        {"plain, no width",
         [](ZCanvas& c, ZCanvas& s, ZBitmap&) {
             c.drawCanvasPlain(s, ZRect{5, 5, 5, 40}, ZPoint{});
         }},
        {"keyed, no height",
         [](ZCanvas& c, ZCanvas& s, ZBitmap&) {
             c.drawCanvasKeyed(s, ZRect{5, 5, 9, 5}, ZPoint{}, ZColor{});
         }},
        {"alpha, inverted",
         [](ZCanvas& c, ZCanvas& s, ZBitmap&) {
             c.drawCanvasAlpha(s, ZRect{9, 9, 5, 5}, ZPoint{}, 128);
         }},
        {"stretched, empty source",
         [](ZCanvas& c, ZCanvas&, ZBitmap& b) {
             c.drawBitmapStretched(b, ZRect{0, 0, 10, 10}, ZRect{2, 2, 2, 8});
         }},
        {"stretched canvas, empty destination",
         [](ZCanvas& c, ZCanvas& s, ZBitmap&) {
             c.drawCanvasStretched(s, ZRect{0, 0, 0, 0}, ZRect{0, 0, 4, 4});
         }},
        {"bitmap, no width",
         [](ZCanvas& c, ZCanvas&, ZBitmap& b) {
             c.drawBitmap(b, ZRect{3, 3, 3, 9}, ZPoint{});
         }},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        c.call(canvas, source, bitmap);
        EXPECT_TRUE(canvas.calls().empty()) << c.what;
        EXPECT_FALSE(canvas.isDirty()) << c.what;
    }
}

TEST(Canvas, CanvasCopiesAddBothOriginsAndBitmapCopiesOnlyTheTargets)
{
    RecordingCanvas target;
    RecordingCanvas source;
    target.setOrigin(ZPoint{3, 4});
    source.setOrigin(ZPoint{-100, -50});
    target.drawCanvasPlain(source, ZRect{100, 50, 164, 82}, ZPoint{100, 50});
    EXPECT_EQ(target.last().op, "drawCanvasPlain");
    EXPECT_EQ(target.last().rect, (ZRect{103, 54, 167, 86}));
    EXPECT_EQ(target.last().point, (ZPoint{0, 0}));
    EXPECT_EQ(target.last().from, source.getImp());
    target.drawCanvasStretched(source, ZRect{0, 0, 10, 10}, ZRect{100, 50, 110, 60});
    EXPECT_EQ(target.last().source, (ZRect{0, 0, 10, 10}));

    ZBitmap bitmap(new FakeBitmapImp("b", 64, 64));
    target.drawBitmapAlpha(bitmap, ZRect{0, 0, 8, 8}, ZPoint{16, 32}, 77);
    EXPECT_EQ(target.last().rect, (ZRect{3, 4, 11, 12}));
    EXPECT_EQ(target.last().point, (ZPoint{16, 32})) << "bitmap pixels, no origin";
    EXPECT_EQ(target.last().value, 77);
    EXPECT_EQ(target.last().from, bitmap.getImp());
    EXPECT_TRUE(target.isDirty());
}

TEST(Canvas, TransparentSourcesAreCopiedKeyedAndTheKeySurvivesToggling)
{
    RecordingCanvas canvas;
    ZBitmap bitmap(new FakeBitmapImp("b", 8, 8));
    const ZRect r{0, 0, 8, 8};
    canvas.drawBitmap(bitmap, r, ZPoint{});
    EXPECT_EQ(canvas.last().op, "drawBitmapPlain");
    bitmap.setTransparentColor(ZColor{0, 255, 0});
    EXPECT_TRUE(bitmap.isTransparent());
    canvas.drawBitmap(bitmap, r, ZPoint{});
    EXPECT_EQ(canvas.last().op, "drawBitmapKeyed");
    EXPECT_EQ(canvas.last().color, (ZColor{0, 255, 0}));
    bitmap.setTransparent(false);
    canvas.drawBitmap(bitmap, r, ZPoint{});
    EXPECT_EQ(canvas.last().op, "drawBitmapPlain");
    bitmap.setTransparent(true);
    canvas.drawBitmap(bitmap, r, ZPoint{});
    EXPECT_EQ(canvas.last().color, (ZColor{0, 255, 0}));

    RecordingCanvas source;
    source.setTransparent(true);
    canvas.drawCanvas(source, r, ZPoint{});
    EXPECT_EQ(canvas.last().op, "drawCanvasKeyed");
    EXPECT_EQ(canvas.last().color, (ZColor{255, 0, 255})) << "magenta until told otherwise";
    EXPECT_EQ(bitmap.getName(), std::string("b"));
    EXPECT_EQ(bitmap.getWidth(), 8);
}

TEST(Canvas, PolygonPointsAreOffsetForTheCallAndPutBack)
{
    RecordingCanvas canvas;
    canvas.setOrigin(ZPoint{7, -3});
    ZPoint points[] = {{0, 0}, {10, 0}, {5, 8}};
    canvas.framePolygon(points, 3);
    EXPECT_EQ(canvas.last().points, (std::vector<ZPoint>{{7, -3}, {17, -3}, {12, 5}}));
    EXPECT_EQ(points[2], (ZPoint{5, 8}));
    canvas.fillPolygon(points, 3);
    EXPECT_EQ(canvas.last().points[1], (ZPoint{17, -3}));
    EXPECT_EQ(points[1], (ZPoint{10, 0}));
}

TEST(Canvas, OffscreenCanvasCoversItsAreaInTheParentsCoordinates)
{
    RecordingCanvas parent;
    ZOffscreenCanvas offscreen(parent, ZRect{100, 50, 164, 82});
    EXPECT_EQ(parent.last().op, "createOffscreen");
    EXPECT_EQ(parent.last().rect, (ZRect{0, 0, 64, 32}));
    ZPoint origin;
    offscreen.getOrigin(origin);
    EXPECT_EQ(origin, (ZPoint{-100, -50}));
    EXPECT_TRUE(offscreen.isOffscreen());
    auto* surface = static_cast<RecordingCanvasImp*>(offscreen.getImp());
    ZBitmap bitmap(new FakeBitmapImp("b", 64, 32));
    offscreen.drawBitmapPlain(bitmap, ZRect{100, 50, 164, 82}, ZPoint{0, 0});
    EXPECT_EQ(surface->calls.back().rect, (ZRect{0, 0, 64, 32})) << "the whole surface";
}

TEST(Canvas, StateGuardRestoresTheOriginHoweverOftenItChanged)
{
    RecordingCanvas canvas;
    canvas.setOrigin(ZPoint{1, 2});
    {
        ZCanvasStateSt guard(canvas);
        canvas.setOrigin(ZPoint{5, 5});
        canvas.setOrigin(ZPoint{-9, 40});
    }
    ZPoint origin;
    canvas.getOrigin(origin);
    EXPECT_EQ(origin, (ZPoint{1, 2}));
    ASSERT_GE(canvas.calls().size(), 2u);
    EXPECT_EQ(canvas.calls()[0].op, "saveState");
    EXPECT_EQ(canvas.calls()[1].op, "restoreState");
}

} // namespace
} // namespace lx62::gui::test
