// Draws a vertical scroll bar entirely from six images; the groove and the pages are not drawn, so
// the widget's background shows there. GUI thread only.
#pragma once

#include <QCommonStyle>
#include <QPixmap>
#include <QRect>

#include <array>

class QStyleOptionSlider;

class CScrollBarStyle : public QCommonStyle
{
    Q_OBJECT

public:
    // The arrow images hold two states stacked: normal above pressed, each half the image height.
    enum Image
    {
        UpArrow,
        DownArrow,
        HandleTop,
        HandleBottom,
        HandleGrip,
        HandleFill,
        ImageCount
    };

    CScrollBarStyle() = default;

    void setPixmap(Image image, const QPixmap& pixmap);
    const QPixmap& pixmap(Image image) const { return m_pixmaps[image]; }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& position, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    static const QStyleOptionSlider*
    scrollBarOption(ComplexControl control, const QStyleOptionComplex* option, const QWidget* widget);
    // Refreshes the rectangles below; a horizontal bar keeps the previous ones.
    void layout(const QStyleOptionSlider& option, const QWidget& widget) const;
    void drawHandle(QPainter* painter) const;
    // The member holding a laid-out sub-control, null for the others.
    const QRect* laidOutRect(SubControl subControl) const;

    std::array<QPixmap, ImageCount> m_pixmaps;
    // Last layout, refreshed by the const style operations.
    mutable QRect m_subLine;
    mutable QRect m_addLine;
    mutable QRect m_groove;
    mutable QRect m_slider;
    mutable QRect m_subPage;
    mutable QRect m_addPage;
};
