// On/off buttons drawn from an image strip of 3 or 4 rows (off, on, pressed, disabled) and bound
// to one device parameter: a completed click (or, for the simple form, a press) writes 1 or 0.
#pragma once

#include "mixer/app/binding/AbstractController.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

// GUI thread only.
class ToggleButtonController : public AbstractController
{
    Q_OBJECT

public:
    ToggleButtonController(QWidget* parent, const QPoint& topLeft, const QString& image, bool fourRows);

    bool isChecked() const { return m_checked; }
    // Shows the state; writes nothing.
    void setChecked(bool checked);
    // The device then holds 1 for "off".
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setCaption(const QString& caption);
    FilmStrip filmStrip() const override { return {m_imageFile, m_rows}; }

signals:
    void pressed();
    void released();
    void toggled(bool checked);
    void entered();
    void leaved();
    void clicked();
    void mouseDrag();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void writeChecked();

    QPixmap m_image;
    QString m_imageFile;
    bool m_fourRows = false;
    int m_rows = 3;
    bool m_checked = false;
    bool m_inverted = false;
    bool m_pressed = false;
    bool m_hovering = false;
    QString m_caption;
};

// Flips on every press and draws only rows 0 (off) and 1 (on); a second column, when the image has
// one, is the disabled look.
class SimpleToggleButtonController : public ToggleButtonController
{
    Q_OBJECT

public:
    SimpleToggleButtonController(QWidget* parent, const QPoint& topLeft, const QString& image, bool fourRows);

protected:
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
