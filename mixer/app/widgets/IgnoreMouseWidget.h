// A plain cover that swallows mouse presses, laid over controls that must not react.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

// GUI thread only.
class IgnoreMouseWidget : public QWidget
{
    Q_OBJECT

public:
    // An invalid colour leaves the background alone.
    IgnoreMouseWidget(QWidget* parent, const QRect& rectangle, const QColor& colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
