#include "mixer/app/widgets/CMenuStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kFill(255, 0, 255); // never drawn by the style
const QColor kBackground(51, 51, 51);
const QColor kHighlight(3, 148, 208);
const QColor kDisabledHighlight(102, 102, 102);
const QColor kNormalText(204, 204, 204);
const QColor kSeparator(153, 153, 153);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

QStyleOptionMenuItem menuItem(const QString& text, QStyle::State state, int width = 200, int height = 22)
{
    QStyleOptionMenuItem option;
    option.rect = QRect(0, 0, width, height);
    option.state = state;
    option.direction = Qt::LeftToRight;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.text = text;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    return option;
}

QImage render(const CMenuStyle& style, QStyle::ControlElement element, const QStyleOptionMenuItem& option)
{
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(kFill);
    QPainter painter(&image);
    style.drawControl(element, &option, &painter, nullptr);
    return image;
}

// Colours found in a rectangle that differ from `except`.
QList<QColor> colorsIn(const QImage& image, const QRect& area, const QColor& except)
{
    QList<QColor> found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color != except && !found.contains(color)) {
                found.append(color);
            }
        }
    }
    return found;
}

int countOf(const QImage& image, const QRect& area, const QColor& color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

std::string name(const QColor& color)
{
    return color.name().toStdString();
}

} // namespace

struct EntryCase
{
    const char* label;
    QStyle::State state;
    QColor fill;
    QColor text;
};

class MenuEntryColors : public testing::TestWithParam<EntryCase>
{
};

TEST_P(MenuEntryColors, FillsHighlightAndDrawsTextInThePen)
{
    const EntryCase& c = GetParam();
    CMenuStyle style;
    const QStyleOptionMenuItem option = menuItem(QStringLiteral("WMW"), c.state);
    const QImage image = render(style, QStyle::CE_MenuItem, option);

    // The entry background shows on the outer ring, the highlight from (1, 1) to (right - 2, bottom - 1).
    EXPECT_EQ(name(image.pixelColor(0, 0)), name(kBackground));
    EXPECT_EQ(name(image.pixelColor(198, 10)), name(kBackground));
    EXPECT_EQ(name(image.pixelColor(10, 21)), name(kBackground));
    EXPECT_EQ(name(image.pixelColor(1, 1)), name(c.fill));
    EXPECT_EQ(name(image.pixelColor(197, 20)), name(c.fill));

    // Text starts at left + icon column (20) + 5; without antialiasing it is one colour.
    const QList<QColor> text = colorsIn(image, QRect(25, 2, 100, 18), c.fill);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(name(text.first()), name(c.text));
    EXPECT_TRUE(colorsIn(image, QRect(1, 1, 24, 20), c.fill).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuEntryColors,
    testing::Values(
        EntryCase{"enabled", QStyle::State_Enabled, kBackground, kNormalText},
        EntryCase{"enabledSelected", QStyle::State_Enabled | QStyle::State_Selected, kHighlight, kWhite},
        EntryCase{"enabledPressed", QStyle::State_Enabled | QStyle::State_Sunken, kHighlight, kWhite},
        EntryCase{"disabled", QStyle::State_None, kBackground, kBlack},
        EntryCase{"disabledSelected", QStyle::State_Selected, kDisabledHighlight, kBlack},
        EntryCase{"disabledPressed", QStyle::State_Sunken, kDisabledHighlight, kBlack}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.label); });

struct CheckCase
{
    const char* label;
    QStyle::State state;
    bool checked;
    bool expectChecked;
};

class MenuCheckBox : public testing::TestWithParam<CheckCase>
{
};

TEST_P(MenuCheckBox, DrawsTheNineByNineImage)
{
    const CheckCase& c = GetParam();
    CMenuStyle style;
    QStyleOptionMenuItem option = menuItem(QStringLiteral("Link"), c.state);
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.checked = c.checked;
    const QImage image = render(style, QStyle::CE_MenuItem, option);

    // cy = (0 + 21) / 2 = 10: the box spans (9, 6) to (17, 14).
    const QColor border = c.expectChecked ? QColor(3, 148, 208) : QColor(114, 115, 115);
    const QColor square = c.expectChecked ? QColor(50, 249, 250) : QColor(50, 50, 50);
    const int first = c.expectChecked ? 2 : 3;
    const int last = c.expectChecked ? 6 : 5;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            QColor expected = kBlack;
            if (x == 0 || y == 0 || x == 8 || y == 8) {
                expected = border;
            } else if (x >= first && x <= last && y >= first && y <= last) {
                expected = square;
            }
            ASSERT_EQ(name(image.pixelColor(9 + x, 6 + y)), name(expected)) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuCheckBox,
    testing::Values(CheckCase{"unchecked", QStyle::State_Enabled, false, false},
                    CheckCase{"checked", QStyle::State_Enabled, true, true},
                    CheckCase{"uncheckedPressed", QStyle::State_Enabled | QStyle::State_Sunken, false, true},
                    CheckCase{"uncheckedDisabledPressed", QStyle::State_Sunken, false, false},
                    CheckCase{"checkedDisabled", QStyle::State_None, true, true}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.label); });

TEST(CMenuStyle, CheckBoxIsMirroredForRightToLeft)
{
    CMenuStyle style;
    QStyleOptionMenuItem option = menuItem(QString(), QStyle::State_Enabled);
    option.direction = Qt::RightToLeft;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.checked = true;
    const QImage image = render(style, QStyle::CE_MenuItem, option);
    // Mirrored square: x from 200 - 18 = 182 to 190.
    EXPECT_EQ(name(image.pixelColor(182, 6)), name(QColor(3, 148, 208)));
    EXPECT_EQ(name(image.pixelColor(186, 10)), name(QColor(50, 249, 250)));
    EXPECT_EQ(name(image.pixelColor(13, 10)), name(kBackground));
}

TEST(CMenuStyle, TextAfterTabGoesToTheShortcutArea)
{
    CMenuStyle style;
    QStyleOptionMenuItem plain = menuItem(QStringLiteral("Cut"), QStyle::State_Enabled);
    plain.reservedShortcutWidth = 50;
    QStyleOptionMenuItem withShortcut = plain;
    withShortcut.text = QStringLiteral("Cut\tCtrl+X");
    const QImage plainImage = render(style, QStyle::CE_MenuItem, plain);
    const QImage shortcutImage = render(style, QStyle::CE_MenuItem, withShortcut);

    // Text rectangle: x 25, width 200 - 20 - 5 - 50 - 14 = 111, so its right edge is 135.
    const QRect textArea(0, 0, 135, 22);
    EXPECT_EQ(plainImage.copy(textArea), shortcutImage.copy(textArea));
    EXPECT_GT(countOf(plainImage, QRect(25, 2, 40, 18), kNormalText), 0);
    EXPECT_EQ(countOf(plainImage, QRect(135, 0, 65, 22), kNormalText), 0);
    EXPECT_GT(countOf(shortcutImage, QRect(135, 0, 65, 22), kNormalText), 0);
}

TEST(CMenuStyle, DefaultEntryIsBold)
{
    CMenuStyle style;
    QStyleOptionMenuItem normal = menuItem(QStringLiteral("Store"), QStyle::State_Enabled);
    QStyleOptionMenuItem defaultEntry = normal;
    defaultEntry.menuItemType = QStyleOptionMenuItem::DefaultItem;
    const QRect text(25, 0, 150, 22);
    EXPECT_GT(countOf(render(style, QStyle::CE_MenuItem, defaultEntry), text, kNormalText),
              countOf(render(style, QStyle::CE_MenuItem, normal), text, kNormalText));
}

TEST(CMenuStyle, SeparatorDrawsALineAfterItsText)
{
    CMenuStyle style;
    QStyleOptionMenuItem separator =
        menuItem(QString(), QStyle::State_Enabled | QStyle::State_Selected, 100, 9);
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    const QImage bare = render(style, QStyle::CE_MenuItem, separator);
    // cy = (0 + 8) / 2 = 4; the line runs from 5 to 94; a separator is never highlighted.
    EXPECT_EQ(countOf(bare, QRect(5, 4, 90, 1), kSeparator), 90);
    EXPECT_EQ(name(bare.pixelColor(4, 4)), name(kBackground));
    EXPECT_EQ(name(bare.pixelColor(95, 4)), name(kBackground));
    EXPECT_EQ(colorsIn(bare, QRect(0, 0, 100, 9), kBackground).size(), 1);

    separator.rect = QRect(0, 0, 100, 22);
    separator.text = QStringLiteral("FX");
    const int w = separator.fontMetrics.horizontalAdvance(separator.text) + 5;
    const QImage titled = render(style, QStyle::CE_MenuItem, separator);
    EXPECT_EQ(name(titled.pixelColor(5 + w - 1, 10)), name(kBackground));
    EXPECT_EQ(countOf(titled, QRect(5 + w, 10, 90 - w, 1), kSeparator), 90 - w);

    separator.direction = Qt::RightToLeft;
    const QImage mirrored = render(style, QStyle::CE_MenuItem, separator);
    EXPECT_EQ(countOf(mirrored, QRect(5, 10, 90 - w, 1), kSeparator), 90 - w);
    EXPECT_EQ(name(mirrored.pixelColor(95 - w, 10)), name(kBackground));
}

int lightPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y).red() > 100 ? 1 : 0;
        }
    }
    return count;
}

TEST(CMenuStyle, SubMenuArrowIsWhiteWhenSelected)
{
    CMenuStyle style;
    QStyleOptionMenuItem option = menuItem(QString(), QStyle::State_Enabled | QStyle::State_Selected);
    option.menuItemType = QStyleOptionMenuItem::SubMenu;
    option.palette.setColor(QPalette::WindowText, Qt::black);
    option.palette.setColor(QPalette::ButtonText, Qt::black);
    const QImage selected = render(style, QStyle::CE_MenuItem, option);
    // d = (22 - 4) / 2 = 9: the arrow square is (183, 7) to (191, 15). The base style blends its
    // arrow, so "white" shows as pixels far lighter than the blue highlight's red of 3.
    const QRect square(183, 7, 9, 9);
    EXPECT_GT(lightPixels(selected, square), 0);
    QImage outside = selected;
    QPainter(&outside).fillRect(square, kHighlight);
    EXPECT_TRUE(colorsIn(outside, QRect(1, 1, 197, 20), kHighlight).isEmpty());

    option.state = QStyle::State_Enabled;
    const QImage normal = render(style, QStyle::CE_MenuItem, option);
    EXPECT_EQ(lightPixels(normal, square), 0);
    EXPECT_NE(normal.copy(square),
              QImage(render(style, QStyle::CE_MenuItem, menuItem(QString(), option.state))).copy(square))
        << "an arrow is drawn";
}

TEST(CMenuStyle, MenuFrameIsAWhiteOutlineInsideTheRectangle)
{
    CMenuStyle style;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(kFill);
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 20, 10);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter);
    style.drawPrimitive(QStyle::PE_PanelMenuBar, &frame, &painter);
    painter.end();

    EXPECT_EQ(countOf(image, QRect(0, 0, 20, 1), kWhite), 20);
    EXPECT_EQ(countOf(image, QRect(0, 9, 20, 1), kWhite), 20);
    EXPECT_EQ(countOf(image, QRect(0, 0, 1, 10), kWhite), 10);
    EXPECT_EQ(countOf(image, QRect(19, 0, 1, 10), kWhite), 10);
    EXPECT_EQ(countOf(image, QRect(1, 1, 18, 8), kFill), 18 * 8);
}

TEST(CMenuStyle, MenuBarItemIsAtLeastTwelvePixelsHigh)
{
    CMenuStyle style;
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStyleOptionMenuItem option = menuItem(QStringLiteral("File"), QStyle::State_Enabled);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &option, QSize(30, 5)),
              fusion->sizeFromContents(QStyle::CT_MenuBarItem, &option, QSize(30, 12)));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &option, QSize(30, 16)),
              fusion->sizeFromContents(QStyle::CT_MenuBarItem, &option, QSize(30, 16)));
}

TEST(CMenuStyle, MenuBarItemColours)
{
    CMenuStyle style;
    const QImage selected =
        render(style, QStyle::CE_MenuBarItem,
               menuItem(QStringLiteral("File"), QStyle::State_Enabled | QStyle::State_Selected, 60));
    EXPECT_EQ(name(selected.pixelColor(0, 0)), name(kBlack));
    const QList<QColor> selectedText = colorsIn(selected, QRect(0, 0, 60, 22), kBlack);
    ASSERT_EQ(selectedText.size(), 1);
    EXPECT_EQ(name(selectedText.first()), name(kWhite));

    const QImage disabled =
        render(style, QStyle::CE_MenuBarItem, menuItem(QStringLiteral("File"), QStyle::State_Selected, 60));
    EXPECT_EQ(name(disabled.pixelColor(0, 0)), name(kFill));
    const QList<QColor> disabledText = colorsIn(disabled, QRect(0, 0, 60, 22), kFill);
    ASSERT_EQ(disabledText.size(), 1);
    EXPECT_EQ(name(disabledText.first()), name(QColor(0, 40, 57)));
}

TEST(CMenuStyle, StyledMenuShowsFrameAndDarkEntries)
{
    CMenuStyle style;
    QMenu menu;
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("Open"));
    QAction* disabled = menu.addAction(QStringLiteral("Store"));
    disabled->setEnabled(false);
    menu.adjustSize();
    const QImage image = menu.grab().toImage();

    EXPECT_EQ(name(image.pixelColor(0, 0)), name(kWhite));
    EXPECT_EQ(name(image.pixelColor(image.width() - 1, image.height() - 1)), name(kWhite));
    const QRect entry = menu.actionGeometry(disabled);
    EXPECT_EQ(name(image.pixelColor(entry.left(), entry.center().y())), name(kBackground));
    EXPECT_GT(countOf(image, entry, kBlack), 0);
}
