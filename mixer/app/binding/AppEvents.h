// The application's custom Qt event types and the events that carry data. Server callbacks on
// foreign threads only build one of these and post it; Qt delivers it on the GUI thread and
// deletes it.
#pragma once

#include <QEvent>
#include <QString>

#include <cstdint>

enum AppEventType
{
    kEffectTypeChangedEvent = 1000,    // plain QEvent, an effect slot to itself
    kFxEvent = 1001,                   // FxEvent, an effect window's memory observer to its window
    kDeviceAcquiredEvent = 1003,       // plain QEvent, hand-over code 2 to MainWindow
    kDeviceReleaseRequestEvent = 1004, // plain QEvent, hand-over code 3 to MainWindow
    kParamChangeEvent = 1005,          // ParamChangeEvent, MemObserver to its controller
    kMeterEvent = 1006,                // meter values to the meter controller
    kStoreFinishedEvent = 1007,        // StatusObserverEvent, status OperationDone
    kStartReleasedEvent = 1008,        // plain QEvent, MainWindow start-up
    kVersionReplyEvent = 1010,         // StatusObserverEvent (status VersionInfo) or the about view's own
    kDevicePresenceEvent = 1012,       // StatusObserverEvent, 1 attached, 0 gone
    kSampleRateEvent = 1013,           // StatusObserverEvent, sample-rate index 0..5
};

inline constexpr QEvent::Type appEventType(AppEventType type)
{
    return static_cast<QEvent::Type>(type);
}

// A parameter's new value and display text; the text is copied on the posting thread.
class ParamChangeEvent : public QEvent
{
public:
    ParamChangeEvent(int32_t value, QString text)
        : QEvent(appEventType(kParamChangeEvent)), m_value(value), m_text(std::move(text))
    {
    }

    int32_t value() const { return m_value; }
    const QString& text() const { return m_text; }

private:
    int32_t m_value;
    QString m_text;
};

// A device status value (events 1007, 1010, 1012, 1013).
class StatusObserverEvent : public QEvent
{
public:
    StatusObserverEvent(AppEventType type, uint32_t value) : QEvent(appEventType(type)), m_value(value) {}

    uint32_t value() const { return m_value; }

private:
    uint32_t m_value;
};

// A parameter change for an effect window.
class FxEvent : public QEvent
{
public:
    FxEvent(uint16_t param, uint16_t element, int32_t value)
        : QEvent(appEventType(kFxEvent)), m_param(param), m_element(element), m_value(value)
    {
    }

    uint16_t param() const { return m_param; }
    uint16_t element() const { return m_element; }
    int32_t value() const { return m_value; }

private:
    uint16_t m_param;
    uint16_t m_element;
    int32_t m_value;
};
