// A momentary button drawn from an image strip of 3 or 4 rows; it only signals, and a binding
// shows nothing.
#pragma once

#include "mixer/app/binding/AbstractController.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

// GUI thread only.
class PushButtonController : public AbstractController
{
    Q_OBJECT

public:
    PushButtonController(QWidget* parent, const QPoint& topLeft, const QString& image, bool fourRows);

    void setCaption(const QString& caption);
    bool isPressed() const { return m_pressed; }
    FilmStrip filmStrip() const override { return {m_imageFile, m_rows}; }

signals:
    void clicked();
    void clicked(PushButtonController* button);
    void pressed();
    void released();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_image;
    QString m_imageFile;
    bool m_fourRows = false;
    int m_rows = 3;
    bool m_pressed = false;
    QString m_caption;
};
