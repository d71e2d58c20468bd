// A cover over the mixer below the tool bar: opaque with a message while there is no device,
// translucent and blank while the device is elsewhere or the application waits.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

// GUI thread only.
class MaskWidget : public QWidget
{
    Q_OBJECT

public:
    MaskWidget(QWidget* parent, const QRect& rectangle, const QColor& colour, const QString& text);

    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
