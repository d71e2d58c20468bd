// A device memory in the test's hands: values, ranges, defaults and texts per parameter, and a
// record of observer registrations and writes. Single-threaded unless a test says otherwise.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "platform/com/ComApi.h"

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeParmlink : public ILXParmlink, public IModelService
{
public:
    struct Registration
    {
        uint16_t param;
        uint16_t element;
        IMemObserver* observer;
        friend bool operator==(const Registration&, const Registration&) = default;
    };
    struct Write
    {
        uint16_t param;
        uint16_t element;
        int32_t value;
        friend bool operator==(const Write&, const Write&) = default;
    };
    struct Range
    {
        int32_t minimum;
        int32_t maximum;
    };

    std::map<std::pair<uint16_t, uint16_t>, int32_t> values;
    std::map<uint16_t, Range> ranges;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> defaults;
    // Text of (param, value); no entry means the device memory has no text.
    std::map<std::pair<uint16_t, int32_t>, std::u16string> texts;
    std::vector<Registration> memObservers;
    std::vector<IMeterObserver*> meterObservers;
    std::vector<Write> writes;
    std::vector<uint16_t> textQueries;
    int meterStarts = 0;
    // Called with every notification, as the server does after a write.
    bool notifyOnWrite = false;

    // Created with one reference for the test.
    static FakeParmlink* create() { return new FakeParmlink(); }
    ULONG references() const { return count_.load(); }

    // As the server does when the device reports a change: stores it, then notifies.
    void deviceChange(uint16_t param, uint16_t element, int32_t value)
    {
        values[{param, element}] = value;
        notify(param, element, value);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ILXParmlink) {
            *object = static_cast<ILXParmlink*>(this);
        } else if (iid == IID_IModelService) {
            *object = static_cast<IModelService*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE initialize() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE getValue(uint16_t param, uint16_t element, int32_t* value, uint16_t) override
    {
        auto it = values.find({param, element});
        *value = it != values.end() ? it->second : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE setValue(uint16_t param, uint16_t element, int32_t value, uint16_t, uint16_t,
                                       bool) override
    {
        values[{param, element}] = value;
        writes.push_back({param, element, value});
        if (notifyOnWrite) {
            notify(param, element, value);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                       int32_t* isSigned) override
    {
        auto it = ranges.find(param);
        if (it == ranges.end()) {
            return E_FAIL; // writes nothing
        }
        *minimum = it->second.minimum;
        *maximum = it->second.maximum;
        *isSigned = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                         uint16_t element) override
    {
        auto it = defaults.find({param, element});
        *value = it != defaults.end() ? it->second : 0;
        *isSigned = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE valueToText(uint16_t param, uint16_t, int32_t value, LPOLESTR* text) override
    {
        textQueries.push_back(param);
        *text = nullptr;
        auto it = texts.find({param, value});
        if (it == texts.end()) {
            return E_FAIL;
        }
        const size_t bytes = (it->second.size() + 1) * sizeof(char16_t);
        *text = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        std::memcpy(*text, it->second.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE textToValue(uint16_t param, uint16_t, LPCOLESTR text, int32_t* value) override
    {
        for (const auto& [key, shown] : texts) {
            if (key.first == param && shown == text) {
                *value = key.second;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE getCurrentScene(uint8_t**, uint32_t*, bool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setCurrentScene(const uint8_t*, uint32_t, uint32_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getMorphingTable(uint8_t**, uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setMorphingTable(const MorphTableRecord*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE addMemObserver(uint16_t param, uint16_t element,
                                             IMemObserver* observer) override
    {
        observer->AddRef();
        memObservers.push_back({param, element, observer});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE removeMemObserver(uint16_t param, uint16_t element,
                                                IMemObserver* observer) override
    {
        std::erase_if(memObservers, [&](const Registration& r) {
            if (r == Registration{param, element, observer}) {
                observer->Release();
                return true;
            }
            return false;
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE isModified() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE isMorphEdited(uint16_t) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE connect() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE disconnect() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE isConnected() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE clearModified() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE setAll(const uint8_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setValueAllElements(uint16_t, int32_t, bool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setValuePair(uint16_t, uint16_t, int32_t, bool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getChannelFxScene(uint8_t**, uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getInitialValue(uint16_t, uint16_t, int32_t*, uint16_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE setValues(const ParamValueRecord*, uint16_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE setValueImmediate(uint16_t, uint16_t, int32_t, uint16_t, uint16_t) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE assignEffect(uint16_t, uint16_t, uint8_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE releaseEffect(uint16_t, uint16_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE checkEffectResource(uint16_t, uint16_t) override
    {
        return effectresource::Other;
    }

    HRESULT STDMETHODCALLTYPE addMeterObserver(IMeterObserver* observer) override
    {
        meterObservers.push_back(observer);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE removeMeterObserver(IMeterObserver* observer) override
    {
        std::erase(meterObservers, observer);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE stopMeters() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startMeters() override
    {
        ++meterStarts;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE sendCommand(ModelCommand, const void*, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE addStatusObserver(IStatusObserver*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE removeStatusObserver(IStatusObserver*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE open() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE close() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE getSampleRate(int32_t*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE isDevicePresent() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE queueCommand(ModelCommand, const void*, uint32_t, bool) override
    {
        return E_NOTIMPL;
    }

    int registrationsAt(uint16_t element) const
    {
        int n = 0;
        for (const Registration& r : memObservers) {
            n += r.element == element ? 1 : 0;
        }
        return n;
    }

private:
    FakeParmlink() = default;
    ~FakeParmlink() override = default;

    void notify(uint16_t param, uint16_t element, int32_t value)
    {
        const std::u16string text = u"";
        const std::vector<Registration> listed = memObservers; // an observer may unregister
        for (const Registration& r : listed) {
            if (r.param == param && r.element == element) {
                r.observer->notify(param, element, value, text.c_str());
            }
        }
    }

    std::atomic<ULONG> count_{1};
};
