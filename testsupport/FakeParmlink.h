// The device-memory component in a test's hands: a parameter image with ranges, defaults and
// texts, memory, meter and status observers, and a record of every device-side call, so that
// server clients (the plug-in framework, the mixer) are tested without the server or a device.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lx62::testsupport {

// Every method from any thread. One recursive lock guards the image and the lists; memory
// observers are notified with it held and on the caller's thread, as the server does (a write
// notifies on the writer's thread, deviceChange on the test's).
//
// Created with one reference: `lx62::com::make<FakeParmlink>()` or
// `ComPtr<FakeParmlink>::adopt(new FakeParmlink)`. Like the server, it takes a reference per
// memory-observer listing and none for meter and status observers; listings left when it goes
// are not released (their observers may be gone by then).
class FakeParmlink final : public ILXParmlink, public IModelService
{
public:
    struct Write
    {
        uint16_t param;
        uint16_t element;
        int32_t value;
        bool send = true;
        friend bool operator==(const Write&, const Write&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Write& write)
        {
            return out << "set " << write.param << "/" << write.element << "=" << write.value
                       << (write.send ? "" : " (kept)");
        }
    };
    struct Registration
    {
        uint16_t param;
        uint16_t element;
        IMemObserver* observer;
        friend bool operator==(const Registration&, const Registration&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Registration& entry)
        {
            return out << entry.param << "/" << entry.element << " "
                       << static_cast<const void*>(entry.observer);
        }
    };

    FakeParmlink();
    FakeParmlink(const FakeParmlink&) = delete;
    FakeParmlink& operator=(const FakeParmlink&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ILXParmlink. Values not set read 0. A write stores the value as given (no clamping, no
    // dependent rules), records it and, unless switched off, notifies.
    HRESULT STDMETHODCALLTYPE initialize() override;
    HRESULT STDMETHODCALLTYPE getValue(uint16_t param, uint16_t element, int32_t* value,
                                       uint16_t index) override;
    HRESULT STDMETHODCALLTYPE setValue(uint16_t param, uint16_t element, int32_t value, uint16_t index,
                                       uint16_t flags, bool send) override;
    // E_FAIL (nothing written) for a parameter without a range.
    HRESULT STDMETHODCALLTYPE getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                       int32_t* isSigned) override;
    // The default set for (param, element), else the range's minimum; E_FAIL without either.
    HRESULT STDMETHODCALLTYPE getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                         uint16_t element) override;
    // The text set for (param, value), else the number after the text prefix when one is set;
    // E_FAIL otherwise.
    HRESULT STDMETHODCALLTYPE valueToText(uint16_t param, uint16_t element, int32_t value,
                                          LPOLESTR* text) override;
    HRESULT STDMETHODCALLTYPE textToValue(uint16_t param, uint16_t element, LPCOLESTR text,
                                          int32_t* value) override;
    // Chunks are the server's: E_FAIL.
    HRESULT STDMETHODCALLTYPE getCurrentScene(uint8_t** chunk, uint32_t* size, bool leaveOutMaster) override;
    HRESULT STDMETHODCALLTYPE setCurrentScene(const uint8_t* chunk, uint32_t size,
                                              uint32_t sendMode) override;
    HRESULT STDMETHODCALLTYPE getMorphingTable(uint8_t** chunk, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE setMorphingTable(const MorphTableRecord* records) override;
    HRESULT STDMETHODCALLTYPE reserved() override;
    HRESULT STDMETHODCALLTYPE addMemObserver(uint16_t param, uint16_t element,
                                             IMemObserver* observer) override;
    // Removes the first listing: E_FAIL when (param, element) never had an observer.
    HRESULT STDMETHODCALLTYPE removeMemObserver(uint16_t param, uint16_t element,
                                                IMemObserver* observer) override;
    HRESULT STDMETHODCALLTYPE isModified() override;
    HRESULT STDMETHODCALLTYPE isMorphEdited(uint16_t element) override;
    HRESULT STDMETHODCALLTYPE connect() override;
    HRESULT STDMETHODCALLTYPE disconnect() override;
    HRESULT STDMETHODCALLTYPE isConnected() override;
    HRESULT STDMETHODCALLTYPE clearModified() override;
    HRESULT STDMETHODCALLTYPE setAll(const uint8_t* chunk, uint32_t size) override;
    // Elements 0 to 5.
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

    // --- What the device does ----------------------------------------------------------------
    // A change from the device: stored and told to the observers on the caller's thread, with the
    // value's text (empty without one). Not recorded as a write.
    void deviceChange(uint16_t param, uint16_t element, int32_t value);
    // A meter message, to every meter observer on the caller's thread.
    void sendMeters(const std::vector<int32_t>& values);
    // A status report from the device or the driver, on the caller's thread.
    void reportStatus(StatusKind kind, uint32_t value);
    // A version reply (Boot, Main, Sub; null where the device sent no text), on the caller's thread.
    void reportVersions(const char16_t* boot, const char16_t* main, const char16_t* sub);

    // --- Set-up ------------------------------------------------------------------------------
    // Stores without notifying or recording.
    void poke(uint16_t param, uint16_t element, int32_t value);
    // A text the device keeps one character an index (as a morph name), read by getValue's index;
    // the indexes past its end read 0.
    void pokeIndexedText(uint16_t param, uint16_t element, const std::string& text);
    // The initial image's value of (param, element); without one getInitialValue reads the current.
    void pokeInitial(uint16_t param, uint16_t element, int32_t value);
    void setRange(uint16_t param, int32_t minimum, int32_t maximum, bool isSigned = false);
    void setDefault(uint16_t param, uint16_t element, int32_t value);
    void setText(uint16_t param, int32_t value, std::u16string text);
    // Values without a text of their own read as prefix + number (none by default).
    void setTextPrefix(std::optional<std::u16string> prefix);
    // Whether writes notify the observers (they do by default, as in the server).
    void setNotifyOnWrite(bool notify) { notifyOnWrite_ = notify; }
    void setDevicePresent(bool present) { devicePresent_ = present; }
    void setSampleRate(int32_t hertz) { sampleRate_ = hertz; }
    void setConnectResult(HRESULT result) { connectResult_ = result; }
    // Whether QueryInterface answers IModelService.
    void setAnswersModelService(bool answers) { answersModelService_ = answers; }
    void setModified(bool modified) { modified_ = modified; }
    // The "CurrentScene" chunk getCurrentScene hands out (empty: it fails) and what setCurrentScene
    // answers; a successful setCurrentScene takes the chunk it was given.
    void setSceneChunk(std::vector<uint8_t> chunk);
    std::vector<uint8_t> sceneChunk() const;
    void setSceneLoadResult(HRESULT result) { sceneLoadResult_ = result; }
    // What setMorphingTable answers (E_FAIL unless set); every call logs "setMorphingTable <records>"
    // with the record count before the terminator (param 0xFFFF). A table it takes leaves the
    // morph rows and the unit's morph name and id in the memory, as the device memory does.
    void setMorphingTableResult(HRESULT result) { morphingTableResult_ = result; }
    // What checkEffectResource answers for (kind, element); Fits unless set.
    void setEffectResource(uint16_t kind, uint16_t element, HRESULT result);

    // --- What happened -----------------------------------------------------------------------
    int32_t peek(uint16_t param, uint16_t element) const;
    ULONG references() const { return references_; }
    bool initialized() const { return initialized_; }
    bool connected() const { return connected_; }
    bool metersRunning() const { return metersRunning_; }
    int meterStarts() const { return meterStarts_; }
    std::vector<Registration> registrations() const;
    int observerCount(uint16_t param, uint16_t element) const;
    int observerCount() const;
    // Memory-observer listings at one element, whatever the parameter.
    int registrationsAt(uint16_t element) const;
    // Every (param, element) an observer was listed for since the log was last cleared, in order,
    // also those removed since.
    std::vector<std::pair<uint16_t, uint16_t>> listings() const;
    std::vector<IMeterObserver*> meterObservers() const;
    int statusObserverCount() const;
    std::vector<Write> writes() const;
    // The parameters whose text was asked for, in order.
    std::vector<uint16_t> textQueries() const;
    // The device-side calls in order: "connect", "disconnect", "startMeters", "stopMeters",
    // "command <type> <length> <payload as hex>", "set <param>/<element>=<value>", "clearModified",
    // "check <kind>/<element>", "assign <kind>/<element>/<point>", "release <kind>/<element>",
    // "setCurrentScene <size> <send mode>", "setMorphingTable <records>".
    std::vector<std::string> calls() const;
    // Forgets the calls, the writes and the listings.
    void clearLog();

private:
    using Key = std::pair<uint16_t, uint16_t>;

    ~FakeParmlink();
    void log(std::string call);
    // Stores and notifies, with the lock held.
    void store(uint16_t param, uint16_t element, int32_t value, bool notify);
    std::optional<std::u16string> textOf(uint16_t param, int32_t value) const;

    mutable std::recursive_mutex lock_;
    std::atomic<ULONG> references_{1};
    std::map<Key, int32_t> values_;
    std::map<Key, int32_t> initialValues_;
    std::map<Key, std::string> indexedTexts_;
    std::map<uint16_t, std::pair<int32_t, int32_t>> ranges_;
    std::map<uint16_t, bool> signed_;
    std::map<Key, int32_t> defaults_;
    std::map<std::pair<uint16_t, int32_t>, std::u16string> texts_;
    std::optional<std::u16string> textPrefix_;
    std::vector<Registration> observers_;
    std::set<Key> everObserved_;
    std::vector<Key> listings_;
    std::vector<IMeterObserver*> meterObservers_;
    std::vector<IStatusObserver*> statusObservers_;
    std::vector<Write> writes_;
    std::vector<uint16_t> textQueries_;
    std::vector<std::string> calls_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> metersRunning_{false};
    std::atomic<int> meterStarts_{0};
    std::atomic<bool> notifyOnWrite_{true};
    std::atomic<bool> devicePresent_{true};
    std::atomic<bool> answersModelService_{true};
    std::atomic<bool> modified_{false};
    std::vector<uint8_t> sceneChunk_;
    std::map<Key, HRESULT> effectResources_;
    HRESULT sceneLoadResult_ = S_OK;
    HRESULT morphingTableResult_ = E_FAIL;
    std::atomic<int32_t> sampleRate_{48000};
    std::atomic<HRESULT> connectResult_{S_OK};
};

} // namespace lx62::testsupport
