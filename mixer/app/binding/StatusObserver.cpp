#include "mixer/app/binding/StatusObserver.h"

#include "mixer/app/binding/AppEvents.h"

#include <QCoreApplication>

#include <array>

namespace {

constexpr std::array<uint32_t, 6> kSampleRates{44100, 48000, 88200, 96000, 176400, 192000};

} // namespace

HRESULT STDMETHODCALLTYPE StatusObserver::QueryInterface(REFIID, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_FAIL;
}

int StatusObserver::sampleRateIndexOf(uint32_t hertz)
{
    for (size_t i = 0; i < kSampleRates.size(); ++i) {
        if (kSampleRates[i] == hertz) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

HRESULT STDMETHODCALLTYPE StatusObserver::notify(uint32_t kind, uintptr_t, uint32_t second)
{
    if (m_target == nullptr) {
        return E_FAIL;
    }
    AppEventType type;
    uint32_t value = second;
    switch (static_cast<StatusKind>(kind)) {
    case StatusKind::OperationDone:
        type = kStoreFinishedEvent;
        break;
    case StatusKind::VersionInfo:
        type = kVersionReplyEvent;
        break;
    case StatusKind::DevicePresence:
        type = kDevicePresenceEvent;
        break;
    case StatusKind::SampleRate: {
        const int index = sampleRateIndexOf(second);
        if (index < 0) {
            return E_FAIL;
        }
        type = kSampleRateEvent;
        value = static_cast<uint32_t>(index);
        break;
    }
    default:
        return S_OK;
    }
    QCoreApplication::postEvent(m_target, new StatusObserverEvent(type, value));
    return S_OK;
}
