// An in-process stand-in for the device-memory component: a parameter image, memory observers
// notified under the object's lock (as the server does), status and meter observers, and a log of
// every device-side call, so tests can drive the application without a device.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// Every method may be called from any thread; one recursive lock guards the image and the lists.
class FakeParmlink : public ILXParmlink, public IModelService
{
public:
    struct Write
    {
        uint16_t param;
        uint16_t element;
        int32_t value;
        bool send;
    };

    FakeParmlink();
    FakeParmlink(const FakeParmlink&) = delete;
    FakeParmlink& operator=(const FakeParmlink&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ILXParmlink
    HRESULT STDMETHODCALLTYPE initialize() override;
    HRESULT STDMETHODCALLTYPE getValue(uint16_t param, uint16_t element, int32_t* value,
                                       uint16_t index) override;
    HRESULT STDMETHODCALLTYPE setValue(uint16_t param, uint16_t element, int32_t value, uint16_t index,
                                       uint16_t flags, bool send) override;
    HRESULT STDMETHODCALLTYPE getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                       int32_t* isSigned) override;
    HRESULT STDMETHODCALLTYPE getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                         uint16_t element) override;
    HRESULT STDMETHODCALLTYPE valueToText(uint16_t param, uint16_t element, int32_t value,
                                          LPOLESTR* text) override;
    HRESULT STDMETHODCALLTYPE textToValue(uint16_t param, uint16_t element, LPCOLESTR text,
                                          int32_t* value) override;
    HRESULT STDMETHODCALLTYPE getCurrentScene(uint8_t** chunk, uint32_t* size, bool leaveOutMaster) override;
    HRESULT STDMETHODCALLTYPE setCurrentScene(const uint8_t* chunk, uint32_t size,
                                              uint32_t sendMode) override;
    HRESULT STDMETHODCALLTYPE getMorphingTable(uint8_t** chunk, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE setMorphingTable(const MorphTableRecord* records) override;
    HRESULT STDMETHODCALLTYPE reserved() override;
    HRESULT STDMETHODCALLTYPE addMemObserver(uint16_t param, uint16_t element,
                                             IMemObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeMemObserver(uint16_t param, uint16_t element,
                                                IMemObserver* observer) override;
    HRESULT STDMETHODCALLTYPE isModified() override;
    HRESULT STDMETHODCALLTYPE isMorphEdited(uint16_t element) override;
    HRESULT STDMETHODCALLTYPE connect() override;
    HRESULT STDMETHODCALLTYPE disconnect() override;
    HRESULT STDMETHODCALLTYPE isConnected() override;
    HRESULT STDMETHODCALLTYPE clearModified() override;
    HRESULT STDMETHODCALLTYPE setAll(const uint8_t* chunk, uint32_t size) override;
    HRESULT STDMETHODCALLTYPE setValueAllElements(uint16_t param, int32_t value, bool send) override;
    HRESULT STDMETHODCALLTYPE setValuePair(uint16_t param, uint16_t element, int32_t value,
                                           bool send) override;
    HRESULT STDMETHODCALLTYPE getChannelFxScene(uint8_t** chunk, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE getInitialValue(uint16_t param, uint16_t element, int32_t* value,
                                              uint16_t index) override;
    HRESULT STDMETHODCALLTYPE setValues(const ParamValueRecord* records, uint16_t count) override;
    HRESULT STDMETHODCALLTYPE setValueImmediate(uint16_t param, uint16_t element, int32_t value,
                                                uint16_t index, uint16_t flags) override;
    HRESULT STDMETHODCALLTYPE assignEffect(uint16_t kind, uint16_t element, uint8_t insertPoint) override;
    HRESULT STDMETHODCALLTYPE releaseEffect(uint16_t kind, uint16_t element) override;
    HRESULT STDMETHODCALLTYPE checkEffectResource(uint16_t kind, uint16_t element) override;

    // IModelService
    HRESULT STDMETHODCALLTYPE addMeterObserver(IMeterObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeMeterObserver(IMeterObserver* observer) override;
    HRESULT STDMETHODCALLTYPE stopMeters() override;
    HRESULT STDMETHODCALLTYPE startMeters() override;
    HRESULT STDMETHODCALLTYPE sendCommand(ModelCommand type, const void* data, uint32_t length) override;
    HRESULT STDMETHODCALLTYPE addStatusObserver(IStatusObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeStatusObserver(IStatusObserver* observer) override;
    HRESULT STDMETHODCALLTYPE open() override;
    HRESULT STDMETHODCALLTYPE close() override;
    HRESULT STDMETHODCALLTYPE getSampleRate(int32_t* hertz) override;
    HRESULT STDMETHODCALLTYPE isDevicePresent() override;
    HRESULT STDMETHODCALLTYPE queueCommand(ModelCommand type, const void* data, uint32_t length,
                                           bool batch) override;

    // Test controls.
    // A change that comes from the device: stored and reported to the observers on the caller's thread.
    void deviceChange(uint16_t param, uint16_t element, int32_t value);
    // A meter message from the device: handed to every meter observer on the caller's thread.
    void deviceMeters(const int32_t* values, uint32_t count);
    int meterObserverCount() const;
    // A status report from the device or the driver, on the caller's thread.
    void reportStatus(StatusKind kind, uint32_t value);
    void poke(uint16_t param, uint16_t element, int32_t value);
    int32_t peek(uint16_t param, uint16_t element) const;
    void setRange(uint16_t param, int32_t minimum, int32_t maximum, bool isSigned);
    void setDevicePresent(bool present) { m_devicePresent = present; }
    void setSampleRate(int32_t hertz) { m_sampleRate = hertz; }
    void setConnectResult(HRESULT result) { m_connectResult = result; }
    void setAnswersModelService(bool answers) { m_answersModelService = answers; }
    void setModified(bool modified) { m_modified = modified; }

    int observerCount(uint16_t param, uint16_t element) const;
    int observerCount() const;
    int statusObserverCount() const;
    ULONG references() const { return m_references; }
    bool initialized() const { return m_initialized; }
    bool connected() const { return m_connected; }
    bool metersRunning() const { return m_metersRunning; }
    std::vector<Write> writes() const;
    // The device-side calls in order: "connect", "disconnect", "startMeters", "stopMeters",
    // "command <type> <length> <payload as hex>", "set <param>/<element>=<value>", "clearModified",
    // "assign <kind>/<element>/<point>".
    QStringList calls() const;
    void clearLog();

private:
    using Key = std::pair<uint16_t, uint16_t>;
    void log(const QString& call);
    void store(uint16_t param, uint16_t element, int32_t value);

    mutable std::recursive_mutex m_lock;
    std::atomic<ULONG> m_references{1};
    std::map<Key, int32_t> m_values;
    std::map<uint16_t, std::pair<int32_t, int32_t>> m_ranges;
    std::map<uint16_t, bool> m_signed;
    std::multimap<Key, IMemObserver*> m_observers;
    std::vector<IStatusObserver*> m_statusObservers;
    std::vector<IMeterObserver*> m_meterObservers;
    std::vector<Write> m_writes;
    QStringList m_calls;
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_metersRunning{false};
    std::atomic<bool> m_devicePresent{true};
    std::atomic<bool> m_answersModelService{true};
    std::atomic<bool> m_modified{false};
    std::atomic<int32_t> m_sampleRate{48000};
    std::atomic<HRESULT> m_connectResult{S_OK};
};
