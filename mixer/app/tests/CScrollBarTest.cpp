#include "mixer/app/widgets/CScrollBar.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Image = CScrollBar::Image;

const QColor kWindow(10, 20, 30);
const QColor kUpNormal(255, 0, 0);
const QColor kUpPressed(0, 255, 0);
const QColor kDownNormal(0, 0, 255);
const QColor kDownPressed(255, 255, 0);
const QColor kTopCap(200, 100, 0);
const QColor kBottomCap(0, 100, 200);
const QColor kGrip(100, 0, 200);
const QColor kHandleFill(90, 90, 90);

constexpr int kWidth = 12;
constexpr int kHeight = 100;

QPixmap solid(int height, const QColor& color)
{
    QPixmap pixmap(kWidth, height);
    pixmap.fill(color);
    return pixmap;
}

QPixmap twoStates(int height, const QColor& normal, const QColor& pressed)
{
    QImage image(kWidth, height, QImage::Format_RGB32);
    image.fill(normal);
    QPainter(&image).fillRect(0, height / 2, kWidth, height - height / 2, pressed);
    return QPixmap::fromImage(image);
}

// A scroll bar with 16-pixel arrow images (8-pixel arrows), 3-pixel caps and a 4-pixel grip on a
// window of a known colour: the groove runs from row 8 to row 91 (84 rows).
struct SkinnedBar
{
    QWidget window;
    CScrollBar* bar;

    explicit SkinnedBar(bool arrows = true, bool grip = true, bool fill = true)
    {
        window.resize(kWidth, kHeight);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kWindow);
        window.setPalette(palette);
        bar = new CScrollBar(&window);
        bar->setGeometry(0, 0, kWidth, kHeight);
        if (arrows) {
            bar->setPixmap(Image::UpArrow, twoStates(16, kUpNormal, kUpPressed));
            bar->setPixmap(Image::DownArrow, twoStates(16, kDownNormal, kDownPressed));
        }
        bar->setPixmap(Image::HandleTop, solid(3, kTopCap));
        bar->setPixmap(Image::HandleBottom, solid(3, kBottomCap));
        if (grip) {
            bar->setPixmap(Image::HandleGrip, solid(4, kGrip));
        }
        if (fill) {
            bar->setPixmap(Image::HandleFill, solid(1, kHandleFill));
        }
    }

    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QRect rect(QStyle::SubControl control) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    }

    QStyle::SubControl hit(const QPoint& point) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->sliderPosition();
        return bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, bar);
    }

    // The colour of each row in the middle column.
    std::vector<QColor> rows() const
    {
        const QImage image = const_cast<QWidget&>(window).grab().toImage();
        std::vector<QColor> colors;
        for (int y = 0; y < kHeight; ++y) {
            colors.push_back(image.pixelColor(kWidth / 2, y));
        }
        return colors;
    }
};

std::string runs(const std::vector<QColor>& rows)
{
    // Compact picture of the rows: "first-last:#colour" per run.
    std::string out;
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
        if (i == rows.size() || rows[i] != rows[start]) {
            out += std::to_string(start) + "-" + std::to_string(i - 1) + ":" +
                   rows[start].name().toStdString() + " ";
            start = i;
        }
    }
    return out;
}

std::string expectRuns(std::initializer_list<std::tuple<int, int, QColor>> parts)
{
    std::vector<QColor> rows(kHeight, kWindow);
    for (const auto& [first, last, color] : parts) {
        for (int y = first; y <= last; ++y) {
            rows[y] = color;
        }
    }
    return runs(rows);
}

} // namespace

struct LayoutCase
{
    int minimum;
    int maximum;
    int pageStep;
    int value;
    int handleTop;
    int handleLength;
};

class ScrollBarLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(ScrollBarLayout, PlacesHandleAndPages)
{
    const LayoutCase& c = GetParam();
    SkinnedBar skinned;
    skinned.show();
    skinned.bar->setRange(c.minimum, c.maximum);
    skinned.bar->setPageStep(c.pageStep);
    skinned.bar->setValue(c.value);

    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSubLine), QRect(0, 0, kWidth, 8));
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarAddLine), QRect(0, 92, kWidth, 8));
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarGroove), QRect(0, 8, kWidth, 84));
    const QRect handle(0, c.handleTop, kWidth, c.handleLength);
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSlider), handle);
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSubPage),
              QRect(QPoint(0, 8), QPoint(kWidth - 1, handle.top() - 1)));
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarAddPage),
              QRect(QPoint(0, handle.bottom() + 1), QPoint(kWidth - 1, 91)));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ScrollBarLayout,
    testing::Values(
        // Page step as large as the range: half the groove (84 * 100 / 200 = 42).
        LayoutCase{0, 100, 100, 0, 8, 42}, LayoutCase{0, 100, 100, 50, 29, 42},
        LayoutCase{0, 100, 100, 100, 50, 42},
        // 84 * 1 / 11 = 7 is shorter than caps and grip together (3 + 3 + 4).
        LayoutCase{0, 10, 1, 0, 8, 10}, LayoutCase{0, 10, 1, 3, 30, 10}, LayoutCase{0, 10, 1, 10, 82, 10},
        // Minimum other than 0: 8 + (84 - 42) * 5 / 10.
        LayoutCase{5, 15, 10, 10, 29, 42},
        // Thirty rows, ten visible, at position 5: 8 + 74 * 5 / 20 = 26 (integer division).
        LayoutCase{0, 20, 1, 5, 26, 10}, LayoutCase{0, 20, 10, 7, 8 + 56 * 7 / 20, 28}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        const LayoutCase& c = info.param;
        return "min" + std::to_string(c.minimum) + "max" + std::to_string(c.maximum) + "page" +
               std::to_string(c.pageStep) + "value" + std::to_string(c.value);
    });

TEST(CScrollBar, EmptyRangeDrawsOnlyTheBackground)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 0);
    skinned.show();
    EXPECT_EQ(runs(skinned.rows()), expectRuns({}));
    for (auto control :
         {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarGroove,
          QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage}) {
        EXPECT_EQ(skinned.rect(control), QRect()) << control;
    }
}

TEST(CScrollBar, DrawsArrowsCapsGripAndFill)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.show();
    // Handle rows 8 to 49: rest 36 rows from 11, grip at 11 + (36 - 4) / 2 = 27.
    EXPECT_EQ(runs(skinned.rows()), expectRuns({{0, 7, kUpNormal},
                                                {8, 10, kTopCap},
                                                {11, 26, kHandleFill},
                                                {27, 30, kGrip},
                                                {31, 46, kHandleFill},
                                                {47, 49, kBottomCap},
                                                {92, 99, kDownNormal}}));
}

TEST(CScrollBar, FillWithoutGripCoversTheWholeRest)
{
    SkinnedBar skinned(true, false, true);
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.bar->setValue(100);
    skinned.show();
    // Handle rows 50 to 91 (42 rows, at least the two caps).
    EXPECT_EQ(runs(skinned.rows()), expectRuns({{0, 7, kUpNormal},
                                                {50, 52, kTopCap},
                                                {53, 88, kHandleFill},
                                                {89, 91, kBottomCap},
                                                {92, 99, kDownNormal}}));
}

TEST(CScrollBar, WithoutFillOnlyCapsAndGripAreDrawn)
{
    SkinnedBar skinned(true, true, false);
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.show();
    EXPECT_EQ(runs(skinned.rows()), expectRuns({{0, 7, kUpNormal},
                                                {8, 10, kTopCap},
                                                {27, 30, kGrip},
                                                {47, 49, kBottomCap},
                                                {92, 99, kDownNormal}}));
}

TEST(CScrollBar, WithoutArrowImagesTheGrooveIsTheWholeBar)
{
    SkinnedBar skinned(false);
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.bar->setValue(100);
    skinned.show();
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarGroove), QRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSubLine), QRect());
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSlider), QRect(0, 50, kWidth, 50));
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSubPage), QRect(0, 0, kWidth, 50));
    EXPECT_FALSE(skinned.rect(QStyle::SC_ScrollBarAddPage).isValid());
}

TEST(CScrollBar, ArrowsTallerThanTheBarLeaveNoGroove)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 10);
    skinned.bar->setGeometry(0, 0, kWidth, 16);
    skinned.show();
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarGroove), QRect());
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarSubPage), QRect());
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarAddPage), QRect());
    EXPECT_EQ(skinned.rect(QStyle::SC_ScrollBarAddLine), QRect(0, 8, kWidth, 8));
}

TEST(CScrollBar, PressedArrowShowsTheLowerHalfOfItsImage)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.bar->setValue(50);
    skinned.show();

    QTest::mousePress(skinned.bar, Qt::LeftButton, {}, QPoint(6, 3));
    std::vector<QColor> rows = skinned.rows();
    EXPECT_EQ(rows[0], kUpPressed);
    EXPECT_EQ(rows[7], kUpPressed);
    EXPECT_EQ(rows[95], kDownNormal);
    QTest::mouseRelease(skinned.bar, Qt::LeftButton, {}, QPoint(6, 3));
    EXPECT_EQ(skinned.rows()[0], kUpNormal);

    QTest::mousePress(skinned.bar, Qt::LeftButton, {}, QPoint(6, 96));
    rows = skinned.rows();
    EXPECT_EQ(rows[0], kUpNormal);
    EXPECT_EQ(rows[92], kDownPressed);
    QTest::mouseRelease(skinned.bar, Qt::LeftButton, {}, QPoint(6, 96));
}

TEST(CScrollBar, HitTestOrder)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    skinned.bar->setValue(50); // handle rows 29 to 70
    skinned.show();
    const std::pair<QPoint, QStyle::SubControl> cases[] = {
        {{5, 0}, QStyle::SC_ScrollBarSubLine},  {{5, 7}, QStyle::SC_ScrollBarSubLine},
        {{5, 8}, QStyle::SC_ScrollBarSubPage},  {{5, 28}, QStyle::SC_ScrollBarSubPage},
        {{5, 29}, QStyle::SC_ScrollBarSlider},  {{5, 70}, QStyle::SC_ScrollBarSlider},
        {{5, 71}, QStyle::SC_ScrollBarAddPage}, {{5, 91}, QStyle::SC_ScrollBarAddPage},
        {{5, 92}, QStyle::SC_ScrollBarAddLine}, {{5, 99}, QStyle::SC_ScrollBarAddLine},
        {{40, 50}, QStyle::SC_ScrollBarSlider},
    };
    for (const auto& [point, expected] : cases) {
        EXPECT_EQ(skinned.hit(point), expected) << point.x() << "," << point.y();
    }
}

TEST(CScrollBar, PagingStopsWhenTheHandleReachesThePointer)
{
    SkinnedBar skinned;
    EXPECT_EQ(skinned.bar->style()->styleHint(QStyle::SH_Slider_StopMouseOverSlider, nullptr, skinned.bar),
              1);
}

TEST(CScrollBar, ImagesSetAfterPolishDoNotReachTheStyle)
{
    SkinnedBar skinned;
    skinned.bar->setRange(0, 100);
    skinned.bar->setPageStep(100);
    EXPECT_TRUE(skinned.bar->scrollBarStyle()->pixmap(Image::UpArrow).isNull());
    skinned.show();
    EXPECT_EQ(skinned.bar->style(), skinned.bar->scrollBarStyle());
    EXPECT_EQ(skinned.bar->orientation(), Qt::Vertical);
    skinned.bar->setPixmap(Image::UpArrow, twoStates(16, kGrip, kGrip));
    skinned.bar->update();
    EXPECT_EQ(skinned.rows()[0], kUpNormal);
}
