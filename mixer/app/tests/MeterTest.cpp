// The level meters: threshold lookup, the rows they light, repaints only on a change, and the
// reading of their own pair out of the device's meter messages, and their picture on the screen over
// a strip's tiled background.
#include "mixer/app/binding/MeterController.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <thread>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

TEST(MeterLookup, ThresholdsGiveSegments)
{
    struct Case
    {
        int table;
        int value;
        int segments;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 2025, 0}, Case{0, 2026, 1}, Case{0, 2434, 1},
                         Case{0, 2435, 2}, Case{0, 5098, 9}, Case{0, 8168, 28}, Case{0, 8169, 29},
                         Case{0, 32767, 29}, Case{0, 32768, 30}, Case{0, 65535, 30}, Case{1, 8169, 36},
                         Case{1, 40000, 37}, Case{2, 3050, 4}, Case{2, 8169, 52}, Case{2, 32768, 53}}) {
        EXPECT_EQ(MeterController::segments(c.table, uint16_t(c.value)), c.segments)
            << "table " << c.table << " value " << c.value;
    }
    // Every value agrees with counting the thresholds reached.
    for (int value = 0; value < 9000; ++value) {
        int reached = 0;
        for (const int t :
             {2026, 2435, 2845, 3255, 3664, 4073, 4483, 4790, 5098, 5404, 5712, 6019, 6326, 6531, 6736,
              6838, 6941, 7043, 7145, 7247, 7350, 7453, 7555, 7657, 7760, 7862, 7965, 8067, 8169}) {
            reached += value >= t ? 1 : 0;
        }
        ASSERT_EQ(MeterController::segments(0, uint16_t(value)), reached) << value;
    }
    bool failed = false;
    EXPECT_EQ(MeterController::segments(3, 5000, &failed), 0);
    EXPECT_TRUE(failed);
}

class Meters : public testing::Test
{
protected:
    Meters() : fake(lx62::com::make<FakeParmlink>())
    {
        // A fully lit column, white, 6 x 64.
        QImage lit(6, 64, QImage::Format_ARGB32);
        lit.fill(Qt::white);
        litPath = dir.filePath(QStringLiteral("lit.png"));
        lit.save(litPath);
    }

    void send(std::array<int32_t, 20> values, uint32_t count = 20)
    {
        fake->sendMeters(std::vector<int32_t>(values.begin(), values.begin() + count));
        QCoreApplication::sendPostedEvents();
    }
    // Lit rows of the meter's picture, counted from the bottom, and the lit rows at the top.
    static int litRows(MeterController& meter)
    {
        QImage image(meter.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        meter.render(&image);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            rows += image.pixelColor(2, y) == QColor(Qt::white) ? 1 : 0;
        }
        return rows;
    }

    QTemporaryDir dir;
    QString litPath;
    ComPtr<FakeParmlink> fake;
};

TEST_F(Meters, MeterReadsItsOwnPairAndLightsTwoRowsPerSegment)
{
    MeterController meter(nullptr, QPoint(3, 4), litPath, QString());
    EXPECT_EQ(meter.geometry(), QRect(3, 4, 6, 64));
    meter.setMeterChannel(9, fake.get());
    EXPECT_EQ(static_cast<int>(fake->meterObservers().size()), 1);
    std::array<int32_t, 20> values{};
    values[18] = 8169; // 29 segments: 57 rows
    values[19] = 2026; // peak 1 segment: the bottom row
    send(values);
    EXPECT_EQ(meter.levelSegments(), 29);
    EXPECT_EQ(meter.peakSegments(), 1);
    EXPECT_EQ(litRows(meter), 57);

    values[18] = 0;
    values[19] = 2435; // peak 2: two rows at rows 64 - 3
    send(values);
    EXPECT_EQ(litRows(meter), 2);
    values[18] = 40000; // over: the whole column
    send(values);
    EXPECT_EQ(litRows(meter), 64);
    values[18] = 0;
    values[19] = 0;
    send(values);
    EXPECT_EQ(litRows(meter), 0);
}

TEST_F(Meters, RepaintsOnlyWhenTheLitSegmentsChange)
{
    MeterController meter(nullptr, QPoint(0, 0), litPath, QString());
    meter.setMeterChannel(0, fake.get());
    std::array<int32_t, 20> values{};
    values[0] = 3000;
    send(values);
    EXPECT_EQ(meter.repaintRequests(), 1);
    values[0] = 3100; // same segment
    send(values);
    values[2] = 9000; // another channel
    send(values);
    EXPECT_EQ(meter.repaintRequests(), 1);
    values[1] = 3000;
    send(values);
    EXPECT_EQ(meter.repaintRequests(), 2);
}

TEST_F(Meters, ShortMessagesAndChannelsOutOfRangeAreIgnored)
{
    MeterController meter(nullptr, QPoint(0, 0), litPath, QString());
    meter.setMeterChannel(8, fake.get());
    std::array<int32_t, 20> values{};
    values.fill(9000);
    send(values, 17); // carries channel 8's level but not its peak
    EXPECT_EQ(meter.repaintRequests(), 0);
    send(values, 18);
    EXPECT_EQ(meter.levelSegments(), 29);

    MeterController beyond(nullptr, QPoint(0, 0), litPath, QString());
    beyond.setMeterChannel(10, fake.get());
    send(values);
    EXPECT_EQ(beyond.repaintRequests(), 0);
}

TEST_F(Meters, MessagesFromTheReceiveThreadArePaintedOnTheGuiThreadAndUnregisterOnDestruction)
{
    {
        MeterController meter(nullptr, QPoint(0, 0), litPath, QString());
        meter.setMeterChannel(1, fake.get());
        meter.setMeterChannel(2, fake.get()); // re-registers: still one observer
        EXPECT_EQ(static_cast<int>(fake->meterObservers().size()), 1);
        std::thread device([this] {
            std::array<int32_t, 20> values{};
            values[4] = 5098;
            fake->sendMeters(std::vector<int32_t>(values.begin(), values.begin() + 20));
        });
        device.join();
        EXPECT_EQ(meter.levelSegments(), 0);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(meter.levelSegments(), 9);
    }
    EXPECT_EQ(static_cast<int>(fake->meterObservers().size()), 0);
}

// A strip under the meters: a tiled background whose every pixel of a tile differs, and a count of
// its own paints.
class TiledStrip : public QWidget
{
public:
    TiledStrip()
    {
        setTile(100);
        setAutoFillBackground(true);
        resize(40, 120);
    }

    void setTile(int blue)
    {
        tile = QImage(5, 7, QImage::Format_RGB32);
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x) {
                tile.setPixelColor(x, y, QColor(40 * x, 30 * y, blue));
            }
        }
        QPalette colours = palette();
        colours.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(tile)));
        setPalette(colours);
    }

    QImage tile;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

TEST_F(Meters, PaintOverTheStripBackgroundWithoutRepaintingTheStrip)
{
    TiledStrip strip;
    const QPoint topLeft(11, 23);
    auto* meter = new MeterController(&strip, topLeft, litPath, QString());
    meter->setMeterChannel(0, fake.get());
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));

    // The meter's rectangle as the X server shows it, and as it should look with the bottom rows lit.
    const auto onScreen = [&] {
        return strip.screen()
            ->grabWindow(strip.winId(), topLeft.x(), topLeft.y(), meter->width(), meter->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto withLitRows = [&](int rows) {
        QImage picture(meter->size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint at = topLeft + QPoint(x, y);
                picture.setPixelColor(
                    x, y,
                    y >= picture.height() - rows
                        ? QColor(Qt::white)
                        : strip.tile.pixelColor(at.x() % strip.tile.width(), at.y() % strip.tile.height()));
            }
        }
        return picture;
    };
    const auto shows = [&](int rows) {
        return QTest::qWaitFor([&] { return onScreen() == withLitRows(rows); }, 5000);
    };
    EXPECT_TRUE(shows(0));

    std::array<int32_t, 20> values{};
    values[0] = 8169;
    send(values);
    EXPECT_TRUE(shows(57));
    const int stripPaints = strip.paints;
    for (const auto& [level, rows] :
         {std::pair{2026, 1}, std::pair{40000, 64}, std::pair{0, 0}, std::pair{7247, 39}}) {
        values[0] = level;
        send(values);
        EXPECT_TRUE(shows(rows)) << level;
    }
    EXPECT_EQ(strip.paints, stripPaints);

    // A repaint of the strip (a new background) shows through the unlit rows.
    values[0] = 3000; // 3 segments: 5 rows
    send(values);
    strip.setTile(200);
    EXPECT_TRUE(shows(5));
    EXPECT_GT(strip.paints, stripPaints);
}

} // namespace
