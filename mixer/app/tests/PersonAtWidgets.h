#pragma once
// A person at the private X server acting on this process's Qt widgets (QT_QPA_PLATFORM=xcb): the
// real pointer clicks a point of a widget, keys are typed on the keyboard, and each act is over once
// the application has taken it from the X server, wherever the server sent it.
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <string>

namespace lx62::mixer::testing {
// Named before the X headers, whose macros take these names.
inline constexpr QEvent::Type kKeyPressed = QEvent::KeyPress;
inline constexpr QEvent::Type kKeyReleased = QEvent::KeyRelease;
inline constexpr QEvent::Type kShortcut = QEvent::Shortcut;
inline constexpr QEvent::Type kButtonReleased = QEvent::MouseButtonRelease;
inline constexpr QEvent::Type kPointerMoved = QEvent::MouseMove;
} // namespace lx62::mixer::testing

#include "testsupport/XTestPerson.h"

namespace lx62::mixer::testing {

// Counts the events of the given kinds that reach any of the application's windows, and the
// shortcuts that take a key before any window sees it.
class WindowEventCounter : public QObject
{
public:
    explicit WindowEventCounter(std::initializer_list<QEvent::Type> types) : m_types(types)
    {
        qApp->installEventFilter(this);
    }
    ~WindowEventCounter() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched->isWindowType() && m_types.contains(event->type())) ||
            (event->type() == kShortcut && m_types.contains(kKeyPressed))) {
            ++m_count;
        }
        return false;
    }

private:
    QList<QEvent::Type> m_types;
    int m_count = 0;
};

// Notes a pointer move that reaches one of the application's windows at a point of it.
class PointerArrival : public QObject
{
public:
    explicit PointerArrival(QPoint at) : m_at(at) { qApp->installEventFilter(this); }
    ~PointerArrival() override { qApp->removeEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType() && event->type() == kPointerMoved &&
            static_cast<QMouseEvent*>(event)->position().toPoint() == m_at) {
            m_seen = true;
        }
        return false;
    }

private:
    QPoint m_at;
    bool m_seen = false;
};

class PersonAtWidgets
{
public:
    static constexpr int kWaitMs = 3000;

    lx62::xtest::Person& person() { return m_person; }

    // The window is on the screen (under a window manager: framed and given the focus).
    static bool shown(QWidget* window)
    {
        return QTest::qWaitForWindowExposed(window, kWaitMs) &&
               (!lx62::xtest::Person().windowManaged() || QTest::qWaitForWindowActive(window, kWaitMs));
    }

    // The pointer moved to a point of the widget, no button held; false when the application never
    // saw it arrive there.
    bool moveTo(QWidget* widget, QPoint at)
    {
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        PointerArrival arrived(inWindow);
        m_person.moveTo(::Window(widget->window()->winId()), inWindow.x(), inWindow.y());
        return QTest::qWaitFor([&] { return arrived.seen(); }, kWaitMs);
    }

    // A left click at a point of the widget; false when the application never got its release.
    bool click(QWidget* widget, QPoint at)
    {
        WindowEventCounter released({kButtonReleased});
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        m_person.moveTo(::Window(widget->window()->winId()), inWindow.x(), inWindow.y());
        m_person.click();
        return QTest::qWaitFor([&] { return released.count() > 0; }, kWaitMs);
    }

    // One key pressed and released; false when the application never got the press. The release
    // is waited for a moment only: a key that closes the last window of the application's focus
    // (a pop-up, a dialog) has its release go to no window of it.
    bool key(KeySym sym)
    {
        return act([&] { m_person.key(sym); });
    }
    bool keys(KeySym sym, int times)
    {
        for (int i = 0; i < times; ++i) {
            if (!key(sym)) {
                return false;
            }
        }
        return true;
    }

    // A key pressed and released while a modifier (Shift, Control) is held; false when the
    // application never got the key's release.
    bool chord(KeySym modifier, KeySym sym)
    {
        WindowEventCounter released({kKeyReleased});
        m_person.keyDown(modifier);
        m_person.key(sym);
        m_person.keyUp(modifier);
        return QTest::qWaitFor([&] { return released.count() >= 2; }, kWaitMs);
    }

    // Printable ASCII typed key by key.
    bool type(const std::string& text)
    {
        for (const char c : text) {
            if (!act([&] { m_person.type(std::string(1, c)); })) {
                return false;
            }
        }
        return true;
    }

private:
    template <typename Keys> bool act(Keys keys)
    {
        WindowEventCounter pressed({kKeyPressed, kKeyReleased});
        WindowEventCounter released({kKeyReleased});
        keys();
        if (!QTest::qWaitFor([&] { return pressed.count() > 0; }, kWaitMs)) {
            return false;
        }
        // Whether it came or not, the press has been handled.
        static_cast<void>(QTest::qWaitFor([&] { return released.count() > 0; }, 300));
        return true;
    }

    lx62::xtest::Person m_person;
};

} // namespace lx62::mixer::testing
