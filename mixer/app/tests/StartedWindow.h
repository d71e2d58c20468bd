// Waiting for a started main window to have the device. Its start only posts the released state
// it begins in; until that event is handled the window shows neither a release nor a mask, as if
// it had the device already, so a wait must handle it first.
#pragma once

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"

#include <QCoreApplication>
#include <QTest>

namespace lx62::mixer::testing {

// The released state the window's start posted, entered now if it is still waiting.
inline void enterStartReleasedState(MainWindow& window)
{
    QCoreApplication::sendPostedEvents(&window, kStartReleasedEvent);
}

// Running: the device taken through the hand-over and the window unmasked.
inline bool waitRunning(MainWindow& window, int timeoutMs)
{
    enterStartReleasedState(window);
    return QTest::qWaitFor(
        [&window] { return !window.isReleased() && window.areaManager()->maskWidget() == nullptr; },
        timeoutMs);
}

} // namespace lx62::mixer::testing
