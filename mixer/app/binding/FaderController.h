// A vertical fader bound to one device parameter: the knob's position maps to the value (maximum
// at the top), with touch or jump grabbing, a half-speed Shift drag, Control for the default,
// the wheel and the arrow and page keys.
#pragma once

#include "mixer/app/binding/AbstractController.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

// GUI thread only.
class FaderController : public AbstractController
{
    Q_OBJECT

public:
    enum MouseControl
    {
        Touch = 0,
        Jump = 1
    };

    FaderController(QWidget* parent, const QRect& rect, const QString& trackImage, const QString& knobImage);

    // The common write path: with write set (and a bound server) the value goes to the device.
    void setValue(int value, bool write);

    int value() const { return m_value; }
    int travel() const { return m_travel; }
    int knobOffset() const { return m_knobOffset; }
    int knobHeight() const { return m_knobHeight; }
    int knobWidth() const { return m_knobWidth; }
    void setMouseControl(int mode) { m_mouseControl = mode; }
    int mouseControl() const { return m_mouseControl; }
    void setFallbackRange(int minimum, int maximum);

    // The pixel position of a value and the value of a position, for the range m..M over travel S.
    static int positionOf(int value, int m, int M, int S);
    static int valueOf(int position, int m, int M, int S);

signals:
    void valueChanged(int value);
    void doubleClicked();
    void clicked();
    void pressed();
    void released();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    // Without a track image: the slot the cap runs in and its scale.
    void paintSlot(QPainter* painter) const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void range(int* minimum, int* maximum) const;
    int clamp(int value) const;
    // Moves the knob to show the value; true when it moved.
    bool placeKnob(int value);
    // Puts the knob's top at q and writes the value it stands for.
    void dragKnobTo(int q);
    void fineDrag(int pointerY);
    void press(QMouseEvent* event);

    QPixmap m_track;
    QPixmap m_knob;
    int m_knobWidth = 0;
    int m_knobHeight = 0;
    int m_travel = 0;
    int m_knobOffset = 0;
    int m_value = 0;
    int m_fallbackMin = 0;
    int m_fallbackMax = 127;
    int m_mouseControl = Touch;

    bool m_dragging = false;
    bool m_pressedOutsideKnob = false;
    int m_grabOffset = 0;
    QPoint m_pressPoint{-1, -1};
    bool m_anchored = false;
    double m_fine = 0.0;
    int m_fineStart = 0;
    int m_lastY = 0;
    QPoint m_reference;
    int m_wheelRemainder = 0;
};
