// The knob: angle and value mapping, the three drag modes, fine dragging, wheel accumulation and
// the film-strip rows, driven by synthetic events with the modifier keys held through the seam.
#include "mixer/app/widgets/CDial.h"
#include "mixer/app/widgets/LXUtilities.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class Dial : public testing::Test
{
protected:
    Dial()
    {
        dial.resize(100, 100);
        dial.setRange(0, 300);
        NS_LXUtilities::setModifierReader([this] { return modifiers; });
    }
    ~Dial() override { NS_LXUtilities::setModifierReader({}); }

    // The point at the given angle (degrees clockwise from straight up) 40 pixels from the centre.
    static QPoint at(double degrees)
    {
        const double r = degrees * std::numbers::pi / 180.0;
        return QPoint(int(std::lround(50 + 40 * std::sin(r))), int(std::lround(50 - 40 * std::cos(r))));
    }
    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, dial.mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(&dial, &event);
    }
    void wheel(int delta, QPoint point = QPoint(50, 50))
    {
        QWheelEvent event(point, dial.mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dial, &event);
    }

    CDial dial;
    int modifiers = 0;
};

TEST_F(Dial, DefaultArcMapsValuesToAnglesAndBack)
{
    EXPECT_DOUBLE_EQ(dial.sweep(), 300.0);
    EXPECT_DOUBLE_EQ(dial.dead(), 30.0);
    dial.setMinimumDegree(210.0); // stored in -180..180
    EXPECT_DOUBLE_EQ(dial.minimumDegree(), -150.0);
    struct Case
    {
        double degrees; // clockwise from straight up
        int value;
    };
    // With 300 values over 300 degrees a value is its angle from the minimum, rounded.
    for (const Case c :
         {Case{-150, 0}, Case{0, 150}, Case{150, 300}, Case{-165, 0}, Case{165, 300}, Case{30, 180}}) {
        EXPECT_EQ(dial.angleToValue(dial.mouseAngle(at(c.degrees))), c.value) << c.degrees;
    }
    EXPECT_DOUBLE_EQ(dial.valueToAngle(150), 150.0);
}

TEST_F(Dial, ControlClickAsksForTheDefaultOnly)
{
    QSignalSpy reset(&dial, &CDial::resetToDefault);
    dial.setValue(40);
    modifiers = Qt::ControlModifier;
    mouse(QEvent::MouseButtonPress, at(90));
    modifiers = 0;
    mouse(QEvent::MouseMove, at(100));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(dial.value(), 40);
}

TEST_F(Dial, AbsoluteClickInTheDeadArcSetsTheMinimumAndDraggingPastTheEndKeepsTheMaximum)
{
    dial.setValue(200);
    mouse(QEvent::MouseButtonPress, at(-165));
    EXPECT_EQ(dial.value(), 0);
    mouse(QEvent::MouseButtonRelease, at(-165));

    mouse(QEvent::MouseButtonPress, at(150));
    EXPECT_EQ(dial.value(), 300);
    mouse(QEvent::MouseMove, at(170));
    mouse(QEvent::MouseMove, at(-160)); // across the bottom: still beyond the maximum
    EXPECT_EQ(dial.value(), 300);
}

TEST_F(Dial, RelativeDragKeepsTheGrabOffset)
{
    dial.setDragMode(CDial::RelativeAngle);
    dial.setValue(150);
    mouse(QEvent::MouseButtonPress, at(-50)); // angle 100, knob at 150
    EXPECT_EQ(dial.value(), 150);
    mouse(QEvent::MouseMove, at(-30));
    EXPECT_EQ(dial.value(), 170);
}

TEST_F(Dial, ShiftDragsAtAQuarterOfTheAngle)
{
    dial.setValue(150);
    modifiers = Qt::ShiftModifier;
    mouse(QEvent::MouseButtonPress, at(0));
    EXPECT_EQ(dial.value(), 150);
    mouse(QEvent::MouseMove, at(40));
    EXPECT_EQ(dial.value(), 160);
}

TEST_F(Dial, LinearDragStepsFollowTheRange)
{
    dial.setDragMode(CDial::Linear);
    dial.setRange(0, 32);
    EXPECT_DOUBLE_EQ(dial.stepPerPixel(), 0.5);
    dial.setValue(10);
    mouse(QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(QEvent::MouseMove, QPoint(50, 40)); // ten pixels up
    EXPECT_EQ(dial.value(), 15);
    mouse(QEvent::MouseMove, QPoint(50, 49)); // measured from the centre the pointer returned to
    EXPECT_EQ(dial.value(), 15);
    mouse(QEvent::MouseMove, QPoint(50, 100)); // far down: stops at the minimum
    mouse(QEvent::MouseMove, QPoint(50, 100));
    EXPECT_EQ(dial.value(), 0);
    mouse(QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(dial.cursor().shape(), Qt::ArrowCursor);

    dial.setValue(10);
    modifiers = Qt::ShiftModifier; // 0.5 x 0.25 per pixel
    mouse(QEvent::MouseButtonPress, QPoint(50, 50));
    mouse(QEvent::MouseMove, QPoint(50, 34));
    EXPECT_EQ(dial.value(), 12);

    struct Case
    {
        int maximum;
        double step;
    };
    for (const Case c : {Case{33, 1.0}, Case{17, 0.5}, Case{16, 0.25}, Case{9, 0.25}, Case{8, 0.125}}) {
        dial.setRange(0, c.maximum);
        EXPECT_DOUBLE_EQ(dial.stepPerPixel(), c.step) << c.maximum;
    }
}

TEST_F(Dial, WheelAccumulatesToWholeSteps)
{
    dial.setValue(100);
    wheel(60);
    EXPECT_EQ(dial.value(), 100);
    wheel(60);
    EXPECT_EQ(dial.value(), 101);
    wheel(-200);
    EXPECT_EQ(dial.value(), 100);
    wheel(-40); // with the -80 kept from before: one more step
    EXPECT_EQ(dial.value(), 99);
    wheel(120, QPoint(150, 50)); // outside
    EXPECT_EQ(dial.value(), 99);
}

TEST_F(Dial, FrameRowsSkipTheDisabledRowAndFollowInversion)
{
    dial.setRange(0, 32);
    dial.setNSubImages(121);
    // A pan range shorter than the film strip: each value spans several rows.
    EXPECT_EQ(dial.frameRow(0), 0);
    EXPECT_EQ(dial.frameRow(16), 60);
    EXPECT_EQ(dial.frameRow(32), 120);

    dial.setRange(0, 9);
    dial.setNSubImages(11);
    dial.setDisabledImageIndex(0);
    EXPECT_EQ(dial.frameRow(0), 1);
    EXPECT_EQ(dial.frameRow(9), 10);
    dial.setInverted(true);
    EXPECT_EQ(dial.frameRow(0), 10);
    EXPECT_EQ(dial.frameRow(9), 1);
}

TEST_F(Dial, PaintsTheCellOfTheValueAndTheDisabledRow)
{
    // Three rows: disabled (red), then two value rows (green, blue); two columns, the second darker.
    QImage strip(20, 30, QImage::Format_ARGB32);
    QPainter painter(&strip);
    const QColor rows[] = {Qt::red, Qt::green, Qt::blue};
    for (int row = 0; row < 3; ++row) {
        painter.fillRect(0, row * 10, 10, 10, rows[row]);
        painter.fillRect(10, row * 10, 10, 10, rows[row].darker());
    }
    painter.end();
    CDial small;
    small.resize(10, 10);
    small.setRange(0, 1);
    small.setCombinedImage(QPixmap::fromImage(strip));
    small.setNImageCategories(2);
    small.setNSubImages(3);
    small.setDisabledImageIndex(0);
    small.updateDial();
    auto colour = [&small] { return small.cachedPixmap().toImage().pixelColor(5, 5).rgb(); };
    EXPECT_EQ(colour(), QColor(Qt::green).rgb());
    small.setValue(1);
    EXPECT_EQ(colour(), QColor(Qt::blue).rgb());
    small.setCurrentImage(1);
    EXPECT_EQ(colour(), QColor(Qt::blue).darker().rgb());
    small.setCurrentImage(2); // no such column: ignored
    EXPECT_EQ(small.currentImage(), 1);
    small.setEnabled(false);
    small.updateDial();
    EXPECT_EQ(colour(), QColor(Qt::red).darker().rgb());
}

} // namespace
