// Notices a device that stays plugged in but stops answering, and answers again: its meter reports,
// which come many times a second from the hand-shake on, stop and come back. What the device
// changed in between (a knob turned on its panel) never reached the mixer, so its owner reads the
// device's state again when it answers.
#pragma once

#include "interfaces/IMeterObserver.h"
#include "interfaces/IModelService.h"
#include "mixer/app/binding/ReportWatch.h"

#include <QObject>

#include <memory>

// GUI thread; the meter observer it registers runs on the server's receive thread and only notes
// that a report came.
class DeviceSilence : public QObject
{
    Q_OBJECT

public:
    // Registers with the service (which must outlive it); a null service watches nothing.
    explicit DeviceSilence(IModelService* service, QObject* parent = nullptr);
    ~DeviceSilence() override;

    // From a hand-shake, which starts the meters, until the session ends.
    void watch();
    void stopWatching();

signals:
    void fellSilent();
    void answersAgain();

private:
    class ReportObserver;

    IModelService* const m_service;
    ReportWatch m_reports;
    std::unique_ptr<ReportObserver> m_observer;
};
