// A Qt window's picture as the X server shows it, taken once the screen shows everything the window
// draws: for Qt tests (the including test links Qt's widgets and test libraries).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace lx62::testing {

// Grabs the window from the screen into `shot` until it equals what the widget draws now (its paints
// done and flushed): true then; false with the last grab after `timeoutMs`.
inline bool grabWhenDrawn(QWidget& widget, QImage& shot, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&] {
            shot =
                widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return shot == widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        timeoutMs);
}

} // namespace lx62::testing
