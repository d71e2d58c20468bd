#include "mixer/app/widgets/CScrollBarStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>

void CScrollBarStyle::setPixmap(Image image, const QPixmap& pixmap)
{
    m_pixmaps[image] = pixmap;
}

const QStyleOptionSlider* CScrollBarStyle::scrollBarOption(ComplexControl control,
                                                           const QStyleOptionComplex* option,
                                                           const QWidget* widget)
{
    if (control != CC_ScrollBar || widget == nullptr) {
        return nullptr;
    }
    return qstyleoption_cast<const QStyleOptionSlider*>(option);
}

void CScrollBarStyle::layout(const QStyleOptionSlider& option, const QWidget& widget) const
{
    // 64-bit intermediates: the products below overflow int for wide ranges.
    const qint64 range = qint64(option.maximum) - option.minimum;
    const qint64 total = range + option.pageStep;
    if (range <= 0 || total <= 0) {
        m_subLine = m_addLine = m_groove = m_slider = m_subPage = m_addPage = QRect();
        return;
    }
    if (option.orientation != Qt::Vertical) {
        return;
    }

    const int width = widget.width();
    const int height = widget.height();
    const QPixmap& up = m_pixmaps[UpArrow];
    const QPixmap& down = m_pixmaps[DownArrow];
    if (up.isNull() || down.isNull()) {
        m_subLine = m_addLine = QRect();
        m_groove = QRect(0, 0, width, height);
    } else {
        const int upHeight = up.height() / 2;
        const int downHeight = down.height() / 2;
        m_subLine = QRect(0, 0, width, upHeight);
        m_addLine = QRect(0, height - downHeight, width, downHeight);
        m_groove = upHeight + downHeight < height ? QRect(0, upHeight, width, height - upHeight - downHeight)
                                                  : QRect();
    }

    const qint64 grooveLength = m_groove.height();
    const qint64 shortest =
        m_pixmaps[HandleTop].height() + m_pixmaps[HandleBottom].height() + m_pixmaps[HandleGrip].height();
    const qint64 length = std::max(grooveLength * option.pageStep / total, shortest);
    // The handle starts where the groove does: below the up arrow's half-image rectangle.
    const qint64 top = m_subLine.height() +
                       (grooveLength - length) * (qint64(option.sliderPosition) - option.minimum) / range;
    m_slider = QRect(0, int(top), width, int(length));

    if (m_groove.isValid()) {
        m_subPage = QRect(QPoint(0, m_groove.top()), QPoint(width - 1, m_slider.top() - 1));
        m_addPage = QRect(QPoint(0, m_slider.bottom() + 1), QPoint(width - 1, m_groove.bottom()));
    } else {
        m_subPage = m_addPage = QRect();
    }
}

void CScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    const QStyleOptionSlider* bar = scrollBarOption(control, option, widget);
    if (bar == nullptr) {
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    layout(*bar, *widget);
    if (bar->orientation != Qt::Vertical) {
        return;
    }

    const bool sunken = bar->state & State_Sunken;
    const auto drawArrow = [&](const QPixmap& image, const QRect& target, SubControl arrow) {
        if (image.isNull() || !target.isValid()) {
            return;
        }
        const int half = image.height() / 2;
        const bool pressed = sunken && (bar->activeSubControls & arrow);
        painter->drawPixmap(target, image, QRect(0, pressed ? half : 0, image.width(), half));
    };
    drawArrow(m_pixmaps[UpArrow], m_subLine, SC_ScrollBarSubLine);
    drawArrow(m_pixmaps[DownArrow], m_addLine, SC_ScrollBarAddLine);
    if (m_slider.isValid()) {
        drawHandle(painter);
    }
}

void CScrollBarStyle::drawHandle(QPainter* painter) const
{
    const QPixmap& topCap = m_pixmaps[HandleTop];
    const QPixmap& bottomCap = m_pixmaps[HandleBottom];
    const QPixmap& grip = m_pixmaps[HandleGrip];
    const QPixmap& fill = m_pixmaps[HandleFill];
    const int left = m_slider.left();
    const int width = m_slider.width();
    const int restTop = m_slider.top() + topCap.height();
    const int rest = m_slider.height() - topCap.height() - bottomCap.height();
    const int gripTop = restTop + (rest - grip.height()) / 2;

    painter->drawPixmap(QRect(left, m_slider.top(), width, topCap.height()), topCap);
    painter->drawPixmap(QRect(left, restTop + rest, width, bottomCap.height()), bottomCap);
    painter->drawPixmap(QRect(left, gripTop, width, grip.height()), grip);
    if (rest <= 0 || fill.isNull()) {
        return;
    }
    if (grip.isNull()) {
        painter->drawPixmap(QRect(left, restTop, width, rest), fill);
        return;
    }
    const int above = gripTop - restTop;
    const int below = restTop + rest - (gripTop + grip.height());
    if (above > 0) {
        painter->drawPixmap(QRect(left, restTop, width, above), fill);
    }
    if (below > 0) {
        painter->drawPixmap(QRect(left, gripTop + grip.height(), width, below), fill);
    }
}

QStyle::SubControl CScrollBarStyle::hitTestComplexControl(ComplexControl control,
                                                          const QStyleOptionComplex* option,
                                                          const QPoint& position, const QWidget* widget) const
{
    const QStyleOptionSlider* bar = scrollBarOption(control, option, widget);
    if (bar == nullptr) {
        return QCommonStyle::hitTestComplexControl(control, option, position, widget);
    }
    layout(*bar, *widget);
    if (m_subLine.contains(position)) {
        return SC_ScrollBarSubLine;
    }
    if (m_addLine.contains(position)) {
        return SC_ScrollBarAddLine;
    }
    if (m_subPage.contains(position)) {
        return SC_ScrollBarSubPage;
    }
    if (m_addPage.contains(position)) {
        return SC_ScrollBarAddPage;
    }
    return SC_ScrollBarSlider;
}

const QRect* CScrollBarStyle::laidOutRect(SubControl subControl) const
{
    switch (subControl) {
    case SC_ScrollBarAddLine:
        return &m_addLine;
    case SC_ScrollBarSubLine:
        return &m_subLine;
    case SC_ScrollBarAddPage:
        return &m_addPage;
    case SC_ScrollBarSubPage:
        return &m_subPage;
    case SC_ScrollBarSlider:
        return &m_slider;
    case SC_ScrollBarGroove:
        return &m_groove;
    default:
        return nullptr;
    }
}

QRect CScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl subControl, const QWidget* widget) const
{
    const QStyleOptionSlider* bar = scrollBarOption(control, option, widget);
    const QRect* rect = laidOutRect(subControl);
    if (bar == nullptr || rect == nullptr) {
        return QCommonStyle::subControlRect(control, option, subControl, widget);
    }
    layout(*bar, *widget);
    return *rect;
}

int CScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    if (hint == SH_Slider_StopMouseOverSlider) {
        return 1;
    }
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}
