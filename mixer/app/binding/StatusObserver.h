// Turns the device status that the model service reports into events for the main area:
// OperationDone 1007, VersionInfo 1010, DevicePresence 1012 and SampleRate 1013 (as an index).
#pragma once

#include "interfaces/IStatusObserver.h"

#include <QPointer>

class QObject;

// notify runs on the server's receive thread and on the driver's notification threads; it only
// posts events. The target is set on the GUI thread before registration.
class StatusObserver : public IStatusObserver
{
public:
    explicit StatusObserver(QObject* target) : m_target(target) {}
    virtual ~StatusObserver() = default;
    StatusObserver(const StatusObserver&) = delete;
    StatusObserver& operator=(const StatusObserver&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override;

    // The index 0..5 of 44100, 48000, 88200, 96000, 176400 and 192000 Hz; -1 for any other rate.
    static int sampleRateIndexOf(uint32_t hertz);

private:
    QObject* const m_target;
};
