// Dark, skinned look of pop-up menus and menu bars: grey entries, a blue highlight, 9 x 9 check boxes
// and a white frame. Everything else is drawn by the Fusion style underneath.
// GUI thread only.
#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

class CMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    CMenuStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;

private:
    void drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const;
};
