#include "mixer/app/tests/FakeParmlink.h"

#include "platform/com/ComApi.h"

#include <algorithm>
#include <cstring>

using Guard = std::lock_guard<std::recursive_mutex>;

FakeParmlink::FakeParmlink() = default;

HRESULT STDMETHODCALLTYPE FakeParmlink::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ILXParmlink) {
        *object = static_cast<ILXParmlink*>(this);
    } else if (iid == IID_IModelService && m_answersModelService) {
        *object = static_cast<IModelService*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE FakeParmlink::AddRef()
{
    return ++m_references;
}

ULONG STDMETHODCALLTYPE FakeParmlink::Release()
{
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::initialize()
{
    m_initialized = true;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getValue(uint16_t param, uint16_t element, int32_t* value, uint16_t)
{
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = peek(param, element);
    return S_OK;
}

void FakeParmlink::store(uint16_t param, uint16_t element, int32_t value)
{
    // The server notifies with its lock held; so does this fake.
    Guard guard(m_lock);
    m_values[{param, element}] = value;
    LPOLESTR text = nullptr;
    valueToText(param, element, value, &text);
    const auto [first, last] = m_observers.equal_range({param, element});
    std::vector<IMemObserver*> observers;
    for (auto it = first; it != last; ++it) {
        observers.push_back(it->second);
    }
    for (IMemObserver* observer : observers) {
        observer->notify(param, element, value, text);
    }
    CoTaskMemFree(text);
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValue(uint16_t param, uint16_t element, int32_t value, uint16_t,
                                                 uint16_t, bool send)
{
    {
        Guard guard(m_lock);
        m_writes.push_back({param, element, value, send});
        log(QStringLiteral("set %1/%2=%3").arg(param).arg(element).arg(value));
    }
    store(param, element, value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                                 int32_t* isSigned)
{
    Guard guard(m_lock);
    const auto it = m_ranges.find(param);
    if (it == m_ranges.end()) {
        return E_FAIL;
    }
    if (minimum != nullptr) {
        *minimum = it->second.first;
    }
    if (maximum != nullptr) {
        *maximum = it->second.second;
    }
    if (isSigned != nullptr) {
        *isSigned = m_signed[param] ? 1 : 0;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                                   uint16_t)
{
    Guard guard(m_lock);
    const auto it = m_ranges.find(param);
    if (it == m_ranges.end() || value == nullptr) {
        return E_FAIL;
    }
    *value = it->second.first;
    if (isSigned != nullptr) {
        *isSigned = m_signed[param] ? 1 : 0;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::valueToText(uint16_t, uint16_t, int32_t value, LPOLESTR* text)
{
    if (text == nullptr) {
        return E_POINTER;
    }
    const std::u16string display = u"v" + QString::number(value).toStdU16String();
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof(char16_t) * (display.size() + 1)));
    std::memcpy(copy, display.c_str(), sizeof(char16_t) * (display.size() + 1));
    *text = copy;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::textToValue(uint16_t, uint16_t, LPCOLESTR, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getCurrentScene(uint8_t**, uint32_t*, bool)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setCurrentScene(const uint8_t*, uint32_t, uint32_t)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getMorphingTable(uint8_t**, uint32_t*)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setMorphingTable(const MorphTableRecord*)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::reserved()
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::addMemObserver(uint16_t param, uint16_t element,
                                                       IMemObserver* observer)
{
    if (observer == nullptr) {
        return E_POINTER;
    }
    Guard guard(m_lock);
    observer->AddRef();
    m_observers.insert({{param, element}, observer});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeMemObserver(uint16_t param, uint16_t element,
                                                          IMemObserver* observer)
{
    Guard guard(m_lock);
    const auto [first, last] = m_observers.equal_range({param, element});
    for (auto it = first; it != last; ++it) {
        if (it->second == observer) {
            m_observers.erase(it);
            observer->Release();
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isModified()
{
    return m_modified ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isMorphEdited(uint16_t)
{
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::connect()
{
    log(QStringLiteral("connect"));
    if (SUCCEEDED(m_connectResult)) {
        m_connected = true;
    }
    return m_connectResult;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::disconnect()
{
    log(QStringLiteral("disconnect"));
    m_connected = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isConnected()
{
    return m_connected ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::clearModified()
{
    log(QStringLiteral("clearModified"));
    m_modified = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setAll(const uint8_t*, uint32_t)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValueAllElements(uint16_t param, int32_t value, bool send)
{
    for (uint16_t element = 0; element < 6; ++element) {
        setValue(param, element, value, 0, 0, send);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValuePair(uint16_t param, uint16_t element, int32_t value,
                                                     bool send)
{
    setValue(param, element, value, 0, 0, send);
    setValue(static_cast<uint16_t>(param + 1), element, value, 0, 0, send);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getChannelFxScene(uint8_t**, uint32_t*)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getInitialValue(uint16_t param, uint16_t element, int32_t* value,
                                                        uint16_t index)
{
    return getValue(param, element, value, index);
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValues(const ParamValueRecord* records, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        setValue(records[i].param, records[i].element, records[i].value, records[i].index, records[i].flags,
                 true);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValueImmediate(uint16_t param, uint16_t element, int32_t value,
                                                          uint16_t index, uint16_t flags)
{
    return setValue(param, element, value, index, flags, true);
}

HRESULT STDMETHODCALLTYPE FakeParmlink::assignEffect(uint16_t kind, uint16_t element, uint8_t insertPoint)
{
    log(QStringLiteral("assign %1/%2/%3").arg(kind).arg(element).arg(insertPoint));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::releaseEffect(uint16_t kind, uint16_t element)
{
    log(QStringLiteral("release %1/%2").arg(kind).arg(element));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::checkEffectResource(uint16_t, uint16_t)
{
    return 0;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::addMeterObserver(IMeterObserver* observer)
{
    Guard guard(m_lock);
    m_meterObservers.push_back(observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeMeterObserver(IMeterObserver* observer)
{
    Guard guard(m_lock);
    std::erase(m_meterObservers, observer);
    return S_OK;
}

void FakeParmlink::deviceMeters(const int32_t* values, uint32_t count)
{
    Guard guard(m_lock);
    for (IMeterObserver* observer : m_meterObservers) {
        observer->notify(values, count);
    }
}

int FakeParmlink::meterObserverCount() const
{
    Guard guard(m_lock);
    return int(m_meterObservers.size());
}

HRESULT STDMETHODCALLTYPE FakeParmlink::stopMeters()
{
    log(QStringLiteral("stopMeters"));
    m_metersRunning = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::startMeters()
{
    log(QStringLiteral("startMeters"));
    m_metersRunning = true;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::sendCommand(ModelCommand type, const void* data, uint32_t length)
{
    const QByteArray payload =
        data != nullptr ? QByteArray(static_cast<const char*>(data), length) : QByteArray();
    log(QStringLiteral("command %1 %2 %3")
            .arg(static_cast<int>(type))
            .arg(length)
            .arg(QString::fromLatin1(payload.toHex())));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::addStatusObserver(IStatusObserver* observer)
{
    Guard guard(m_lock);
    m_statusObservers.push_back(observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeStatusObserver(IStatusObserver* observer)
{
    Guard guard(m_lock);
    std::erase(m_statusObservers, observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::open()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::close()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getSampleRate(int32_t* hertz)
{
    if (hertz == nullptr) {
        return E_POINTER;
    }
    *hertz = m_sampleRate;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isDevicePresent()
{
    return m_devicePresent ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::queueCommand(ModelCommand type, const void* data, uint32_t length,
                                                     bool)
{
    return sendCommand(type, data, length);
}

void FakeParmlink::deviceChange(uint16_t param, uint16_t element, int32_t value)
{
    store(param, element, value);
}

void FakeParmlink::reportStatus(StatusKind kind, uint32_t value)
{
    Guard guard(m_lock);
    const std::vector<IStatusObserver*> observers = m_statusObservers;
    for (IStatusObserver* observer : observers) {
        observer->notify(static_cast<uint32_t>(kind), 0, value);
    }
}

void FakeParmlink::poke(uint16_t param, uint16_t element, int32_t value)
{
    Guard guard(m_lock);
    m_values[{param, element}] = value;
}

int32_t FakeParmlink::peek(uint16_t param, uint16_t element) const
{
    Guard guard(m_lock);
    const auto it = m_values.find({param, element});
    return it != m_values.end() ? it->second : 0;
}

void FakeParmlink::setRange(uint16_t param, int32_t minimum, int32_t maximum, bool isSigned)
{
    Guard guard(m_lock);
    m_ranges[param] = {minimum, maximum};
    m_signed[param] = isSigned;
}

int FakeParmlink::observerCount(uint16_t param, uint16_t element) const
{
    Guard guard(m_lock);
    return static_cast<int>(m_observers.count({param, element}));
}

int FakeParmlink::observerCount() const
{
    Guard guard(m_lock);
    return static_cast<int>(m_observers.size());
}

int FakeParmlink::statusObserverCount() const
{
    Guard guard(m_lock);
    return static_cast<int>(m_statusObservers.size());
}

std::vector<FakeParmlink::Write> FakeParmlink::writes() const
{
    Guard guard(m_lock);
    return m_writes;
}

QStringList FakeParmlink::calls() const
{
    Guard guard(m_lock);
    return m_calls;
}

void FakeParmlink::clearLog()
{
    Guard guard(m_lock);
    m_calls.clear();
    m_writes.clear();
}

void FakeParmlink::log(const QString& call)
{
    Guard guard(m_lock);
    m_calls.append(call);
}
