#include "mixer/app/widgets/CMenuStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

const QColor kEntryBackground(51, 51, 51);
const QColor kHighlight(3, 148, 208);
const QColor kDisabledHighlight(102, 102, 102);
// Enabled entries read in the application's text colour (its pull-downs' and fields'); the grey
// 153 of old made every entry look disabled until the pointer was on it.
const QColor kNormalText(204, 204, 204);
const QColor kSeparator(153, 153, 153);
const QColor kHighlightedText(255, 255, 255);
const QColor kDisabledText(0, 0, 0);
const QColor kMenuFrame(255, 255, 255);
const QColor kMenuBarHighlight(0, 0, 0);
const QColor kMenuBarText(255, 255, 255);
const QColor kMenuBarDisabledText(0, 40, 57);

constexpr int kCheckBoxSize = 9;
constexpr int kMinimumIconColumn = 20;
constexpr int kTextMargin = 5;
constexpr int kMinimumMenuBarItemHeight = 12;
constexpr int kMenuPanelWidth = 1;

// 9 x 9 box: a one-pixel border, black inside and a centred square.
QImage makeCheckBox(const QColor& border, const QColor& square, int squareFirst, int squareLast)
{
    QImage image(kCheckBoxSize, kCheckBoxSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int i = 0; i < kCheckBoxSize; ++i) {
        image.setPixelColor(i, 0, border);
        image.setPixelColor(i, kCheckBoxSize - 1, border);
        image.setPixelColor(0, i, border);
        image.setPixelColor(kCheckBoxSize - 1, i, border);
    }
    for (int y = squareFirst; y <= squareLast; ++y) {
        for (int x = squareFirst; x <= squareLast; ++x) {
            image.setPixelColor(x, y, square);
        }
    }
    return image;
}

const QImage& uncheckedBox()
{
    static const QImage image = makeCheckBox(QColor(114, 115, 115), QColor(50, 50, 50), 3, 5);
    return image;
}

const QImage& checkedBox()
{
    static const QImage image = makeCheckBox(QColor(3, 148, 208), QColor(50, 249, 250), 2, 6);
    return image;
}

// The render hint alone does not reach glyphs drawn into images in Qt 6; the font strategy does.
void switchOffTextAntialiasing(QPainter* painter)
{
    painter->setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = painter->font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    painter->setFont(font);
}

int mnemonicFlag(const QStyle& style, const QStyleOption& option, const QWidget* widget)
{
    return style.styleHint(QStyle::SH_UnderlineShortcut, &option, widget) ? Qt::TextShowMnemonic
                                                                          : Qt::TextHideMnemonic;
}

} // namespace

// Qt 6 has no Plastique style; Fusion is the closest built-in base.
CMenuStyle::CMenuStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void CMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (element) {
    case PE_FrameMenu:
        painter->save();
        painter->setPen(kMenuFrame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_PanelMenuBar:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int CMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Fusion gives menus no panel, which would hide the frame.
    if (metric == PM_MenuPanelWidth) {
        return kMenuPanelWidth;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    if (type == CT_MenuBarItem) {
        QSize size = contentsSize;
        size.setHeight(qMax(size.height(), kMinimumMenuBarItemHeight));
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

void CMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element == CE_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(*item, painter, widget);
            return;
        }
    } else if (element == CE_MenuBarItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuBarItem(*item, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void CMenuStyle::drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter,
                              const QWidget* widget) const
{
    const QRect& r = item.rect;
    const int h = r.height();
    const int cy = (r.top() + r.bottom()) / 2;
    const bool enabled = item.state & State_Enabled;
    const bool selected = item.state & State_Selected;
    const bool pressed = item.state & State_Sunken;
    const bool checked = item.checked;

    painter->save();
    switchOffTextAntialiasing(painter);
    painter->fillRect(r, kEntryBackground);

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        int w = 0;
        if (!item.text.isEmpty()) {
            proxy()->drawItemText(painter, r.adjusted(kTextMargin, 0, -kTextMargin, 0),
                                  Qt::AlignLeft | Qt::AlignVCenter, item.palette, enabled, item.text,
                                  QPalette::Text);
            w = item.fontMetrics.horizontalAdvance(item.text) + kTextMargin;
        }
        painter->setPen(kSeparator);
        if (item.direction == Qt::RightToLeft) {
            painter->drawLine(r.left() + kTextMargin, cy, r.right() - w - kTextMargin, cy);
        } else {
            painter->drawLine(r.left() + kTextMargin + w, cy, r.right() - kTextMargin, cy);
        }
        painter->restore();
        return;
    }

    if (pressed || selected) {
        painter->fillRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 1)),
                          enabled ? kHighlight : kDisabledHighlight);
    }

    if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.icon.isNull()) {
        const QRect box =
            visualRect(item.direction, r, QRect(r.left() + 9, cy - 4, kCheckBoxSize, kCheckBoxSize));
        painter->drawImage(box.topLeft(), (checked || (enabled && pressed)) ? checkedBox() : uncheckedBox());
    }

    const int iconColumn = qMax(item.maxIconWidth, kMinimumIconColumn);
    if (!item.icon.isNull()) {
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled) {
            mode = QIcon::Disabled;
        } else if (selected) {
            mode = QIcon::Active;
        }
        const int iconSize = proxy()->pixelMetric(PM_SmallIconSize, &item, widget);
        const QPixmap pixmap =
            item.icon.pixmap(QSize(iconSize, iconSize), painter->device()->devicePixelRatio(), mode,
                             checked ? QIcon::On : QIcon::Off);
        QRect target(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
        target.moveCenter(QRect(r.left(), r.top(), iconColumn, h).center());
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && checked) {
            target.translate(1, 1);
        }
        painter->drawPixmap(target.topLeft(), pixmap);
    }

    if (!enabled) {
        painter->setPen(kDisabledText);
    } else if (pressed || selected) {
        painter->setPen(kHighlightedText);
    } else {
        painter->setPen(kNormalText);
    }

    const int tabWidth = item.reservedShortcutWidth;
    const QRect textRect(r.left() + iconColumn + kTextMargin, r.top() + 2,
                         r.width() - iconColumn - kTextMargin - tabWidth - 14, h - 4);
    const QRect visualText = visualRect(item.direction, r, textRect);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                      mnemonicFlag(*proxy(), item, widget);

    QString text = item.text;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QRect shortcutRect(QPoint(textRect.right(), textRect.top()),
                                 QPoint(r.right(), textRect.bottom()));
        painter->drawText(visualRect(item.direction, r, shortcutRect), flags, text.mid(tab + 1));
        text.truncate(tab);
    }
    QFont font = item.font;
    if (item.menuItemType == QStyleOptionMenuItem::DefaultItem) {
        font.setWeight(QFont::Bold);
    }
    painter->setFont(font);
    switchOffTextAntialiasing(painter);
    painter->drawText(visualText, flags, text);

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int d = (h - 4) / 2;
        const QRect arrowRect =
            visualRect(item.direction, r, QRect(r.right() - d - 7, r.top() + h / 2 - d / 2, d, d));
        QStyleOptionMenuItem arrowOption = item;
        arrowOption.rect = arrowRect;
        arrowOption.state = enabled ? State_Enabled : State_None;
        if (selected) {
            // Fusion draws its arrows in the window-text colour.
            arrowOption.palette.setBrush(QPalette::ButtonText, Qt::white);
            arrowOption.palette.setBrush(QPalette::WindowText, Qt::white);
        }
        const PrimitiveElement arrow =
            QApplication::isRightToLeft() ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight;
        QProxyStyle::drawPrimitive(arrow, &arrowOption, painter, widget);
    }
    painter->restore();
}

void CMenuStyle::drawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter,
                                 const QWidget* widget) const
{
    const bool enabled = item.state & State_Enabled;
    painter->save();
    switchOffTextAntialiasing(painter);
    if (enabled && (item.state & State_Selected)) {
        painter->fillRect(item.rect, kMenuBarHighlight);
    }
    if (!item.icon.isNull()) {
        const int iconSize = proxy()->pixelMetric(PM_SmallIconSize, &item, widget);
        proxy()->drawItemPixmap(painter, item.rect, Qt::AlignCenter,
                                item.icon.pixmap(QSize(iconSize, iconSize),
                                                 painter->device()->devicePixelRatio(),
                                                 enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off));
    } else {
        painter->setPen(enabled ? kMenuBarText : kMenuBarDisabledText);
        painter->drawText(item.rect, Qt::AlignCenter | mnemonicFlag(*proxy(), item, widget), item.text);
    }
    painter->restore();
}
