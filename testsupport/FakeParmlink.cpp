#include "testsupport/FakeParmlink.h"

#include "platform/com/ComApi.h"
#include "protocol/ParamTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace lx62::testsupport {

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A copy in task memory, as the server hands texts out.
LPOLESTR taskCopy(const std::u16string& text)
{
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), bytes);
    }
    return copy;
}

std::string hex(const void* data, uint32_t length)
{
    std::string text;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; bytes != nullptr && i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace

FakeParmlink::FakeParmlink() = default;
FakeParmlink::~FakeParmlink() = default;

HRESULT STDMETHODCALLTYPE FakeParmlink::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ILXParmlink) {
        *object = static_cast<ILXParmlink*>(this);
    } else if (iid == IID_IModelService && answersModelService_) {
        *object = static_cast<IModelService*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE FakeParmlink::AddRef()
{
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG STDMETHODCALLTYPE FakeParmlink::Release()
{
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::initialize()
{
    initialized_ = true;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getValue(uint16_t param, uint16_t element, int32_t* value,
                                                 uint16_t index)
{
    if (value == nullptr) {
        return E_POINTER;
    }
    {
        Guard guard(lock_);
        const auto text = indexedTexts_.find({param, element});
        if (text != indexedTexts_.end()) {
            *value = index < text->second.size() ? static_cast<unsigned char>(text->second[index]) : 0;
            return S_OK;
        }
    }
    *value = peek(param, element);
    return S_OK;
}

std::optional<std::u16string> FakeParmlink::textOf(uint16_t param, int32_t value) const
{
    Guard guard(lock_);
    const auto found = texts_.find({param, value});
    if (found != texts_.end()) {
        return found->second;
    }
    if (textPrefix_) {
        return *textPrefix_ + widen(std::to_string(value));
    }
    return std::nullopt;
}

void FakeParmlink::store(uint16_t param, uint16_t element, int32_t value, bool notify)
{
    Guard guard(lock_);
    values_[{param, element}] = value;
    if (!notify) {
        return;
    }
    const std::u16string text = textOf(param, value).value_or(u"");
    // A copy: an observer may unregister from its notification.
    const std::vector<Registration> listed = observers_;
    for (const Registration& entry : listed) {
        if (entry.param == param && entry.element == element) {
            entry.observer->notify(param, element, value, text.c_str());
        }
    }
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValue(uint16_t param, uint16_t element, int32_t value, uint16_t,
                                                 uint16_t, bool send)
{
    Guard guard(lock_);
    writes_.push_back({param, element, value, send});
    log("set " + std::to_string(param) + "/" + std::to_string(element) + "=" + std::to_string(value));
    store(param, element, value, notifyOnWrite_);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                                 int32_t* isSigned)
{
    Guard guard(lock_);
    const auto found = ranges_.find(param);
    if (found == ranges_.end()) {
        return E_FAIL;
    }
    if (minimum != nullptr) {
        *minimum = found->second.first;
    }
    if (maximum != nullptr) {
        *maximum = found->second.second;
    }
    if (isSigned != nullptr) {
        *isSigned = signed_[param] ? 1 : 0;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                                   uint16_t element)
{
    if (value == nullptr) {
        return E_POINTER;
    }
    Guard guard(lock_);
    if (isSigned != nullptr) {
        *isSigned = signed_[param] ? 1 : 0;
    }
    if (const auto found = defaults_.find({param, element}); found != defaults_.end()) {
        *value = found->second;
        return S_OK;
    }
    if (const auto found = ranges_.find(param); found != ranges_.end()) {
        *value = found->second.first;
        return S_OK;
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::valueToText(uint16_t param, uint16_t, int32_t value, LPOLESTR* text)
{
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    Guard guard(lock_);
    textQueries_.push_back(param);
    const std::optional<std::u16string> shown = textOf(param, value);
    if (!shown) {
        return E_FAIL;
    }
    *text = taskCopy(*shown);
    return *text != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::textToValue(uint16_t param, uint16_t, LPCOLESTR text, int32_t* value)
{
    if (text == nullptr || value == nullptr) {
        return E_POINTER;
    }
    const std::u16string wanted(text);
    Guard guard(lock_);
    for (const auto& [key, shown] : texts_) {
        if (key.first == param && shown == wanted) {
            *value = key.second;
            return S_OK;
        }
    }
    if (textPrefix_ && wanted.starts_with(*textPrefix_)) {
        std::string digits;
        for (char16_t c : wanted.substr(textPrefix_->size())) {
            digits.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        int32_t parsed = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
            *value = parsed;
            return S_OK;
        }
    }
    return E_FAIL;
}

void FakeParmlink::setSceneChunk(std::vector<uint8_t> chunk)
{
    std::lock_guard guard(lock_);
    sceneChunk_ = std::move(chunk);
}

std::vector<uint8_t> FakeParmlink::sceneChunk() const
{
    std::lock_guard guard(lock_);
    return sceneChunk_;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getCurrentScene(uint8_t** chunk, uint32_t* size, bool)
{
    std::lock_guard guard(lock_);
    if (chunk == nullptr || size == nullptr)
        return E_POINTER;
    if (sceneChunk_.empty())
        return E_FAIL;
    *chunk = static_cast<uint8_t*>(CoTaskMemAlloc(sceneChunk_.size()));
    if (*chunk == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(*chunk, sceneChunk_.data(), sceneChunk_.size());
    *size = static_cast<uint32_t>(sceneChunk_.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setCurrentScene(const uint8_t* chunk, uint32_t size,
                                                        uint32_t sendMode)
{
    log("setCurrentScene " + std::to_string(size) + " " + std::to_string(sendMode));
    std::lock_guard guard(lock_);
    if (FAILED(sceneLoadResult_) || chunk == nullptr)
        return FAILED(sceneLoadResult_) ? sceneLoadResult_ : E_POINTER;
    sceneChunk_.assign(chunk, chunk + size);
    modified_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::getMorphingTable(uint8_t**, uint32_t*)
{
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setMorphingTable(const MorphTableRecord* records)
{
    if (records == nullptr) {
        return E_POINTER;
    }
    size_t count = 0;
    while (records[count].param != 0xFFFF) {
        ++count;
    }
    log("setMorphingTable " + std::to_string(count));
    // Taken (sent, or kept for a device that is away): the memory holds the morph rows, and the
    // unit's morph name and id one character an index, as getValue reads them back.
    if (SUCCEEDED(morphingTableResult_) || morphingTableResult_ == kParmlinkNotSent) {
        using lx62::protocol::kFirstMorphRowParam;
        Guard guard(lock_);
        for (size_t i = 0; i < count; ++i) {
            const MorphTableRecord& r = records[i];
            if (r.param >= kFirstMorphRowParam &&
                r.param < kFirstMorphRowParam + lx62::protocol::kMorphParamCount) {
                store(r.param, r.element, r.value, false);
            } else if (r.param < kFirstMorphRowParam) {
                std::string& text = indexedTexts_[{r.param, r.element}];
                if (text.size() <= r.index) {
                    text.resize(r.index + 1u, '\0');
                }
                text[r.index] = static_cast<char>(r.value);
            }
        }
    }
    return morphingTableResult_;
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
    Guard guard(lock_);
    observer->AddRef();
    observers_.push_back({param, element, observer});
    everObserved_.insert({param, element});
    listings_.push_back({param, element});
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeMemObserver(uint16_t param, uint16_t element,
                                                          IMemObserver* observer)
{
    Guard guard(lock_);
    if (everObserved_.count({param, element}) == 0) {
        return E_FAIL;
    }
    const auto found =
        std::find(observers_.begin(), observers_.end(), Registration{param, element, observer});
    if (found != observers_.end()) {
        observers_.erase(found);
        observer->Release();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isModified()
{
    return modified_ ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isMorphEdited(uint16_t)
{
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::connect()
{
    log("connect");
    const HRESULT result = connectResult_;
    if (SUCCEEDED(result)) {
        connected_ = true;
    }
    return result;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::disconnect()
{
    log("disconnect");
    connected_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isConnected()
{
    return connected_ ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::clearModified()
{
    log("clearModified");
    modified_ = false;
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
    if (value == nullptr) {
        return E_POINTER;
    }
    {
        Guard guard(lock_);
        const auto found = initialValues_.find({param, element});
        if (found != initialValues_.end()) {
            *value = found->second;
            return S_OK;
        }
    }
    return getValue(param, element, value, index);
}

HRESULT STDMETHODCALLTYPE FakeParmlink::setValues(const ParamValueRecord* records, uint16_t count)
{
    if (records == nullptr) {
        return E_POINTER;
    }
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
    log("assign " + std::to_string(kind) + "/" + std::to_string(element) + "/" + std::to_string(insertPoint));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::releaseEffect(uint16_t kind, uint16_t element)
{
    log("release " + std::to_string(kind) + "/" + std::to_string(element));
    return S_OK;
}

void FakeParmlink::setEffectResource(uint16_t kind, uint16_t element, HRESULT result)
{
    Guard guard(lock_);
    effectResources_[{kind, element}] = result;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::checkEffectResource(uint16_t kind, uint16_t element)
{
    log("check " + std::to_string(kind) + "/" + std::to_string(element));
    Guard guard(lock_);
    const auto found = effectResources_.find({kind, element});
    return found != effectResources_.end() ? found->second : effectresource::Fits;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::addMeterObserver(IMeterObserver* observer)
{
    if (observer == nullptr) {
        return E_POINTER;
    }
    Guard guard(lock_);
    meterObservers_.push_back(observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeMeterObserver(IMeterObserver* observer)
{
    Guard guard(lock_);
    std::erase(meterObservers_, observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::stopMeters()
{
    log("stopMeters");
    metersRunning_ = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::startMeters()
{
    log("startMeters");
    metersRunning_ = true;
    ++meterStarts_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::sendCommand(ModelCommand type, const void* data, uint32_t length)
{
    log("command " + std::to_string(static_cast<int>(type)) + " " + std::to_string(length) + " " +
        hex(data, data != nullptr ? length : 0));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::addStatusObserver(IStatusObserver* observer)
{
    if (observer == nullptr) {
        return E_POINTER;
    }
    Guard guard(lock_);
    statusObservers_.push_back(observer);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::removeStatusObserver(IStatusObserver* observer)
{
    Guard guard(lock_);
    std::erase(statusObservers_, observer);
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
    *hertz = sampleRate_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::isDevicePresent()
{
    return devicePresent_ ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE FakeParmlink::queueCommand(ModelCommand type, const void* data, uint32_t length,
                                                     bool)
{
    return sendCommand(type, data, length);
}

void FakeParmlink::deviceChange(uint16_t param, uint16_t element, int32_t value)
{
    store(param, element, value, true);
}

void FakeParmlink::sendMeters(const std::vector<int32_t>& values)
{
    Guard guard(lock_);
    const std::vector<IMeterObserver*> observers = meterObservers_;
    for (IMeterObserver* observer : observers) {
        observer->notify(values.data(), static_cast<uint32_t>(values.size()));
    }
}

void FakeParmlink::reportStatus(StatusKind kind, uint32_t value)
{
    Guard guard(lock_);
    const std::vector<IStatusObserver*> observers = statusObservers_;
    for (IStatusObserver* observer : observers) {
        observer->notify(static_cast<uint32_t>(kind), 0, value);
    }
}

void FakeParmlink::reportVersions(const char16_t* boot, const char16_t* main, const char16_t* sub)
{
    const char16_t* const texts[3] = {boot, main, sub};
    Guard guard(lock_);
    const std::vector<IStatusObserver*> observers = statusObservers_;
    for (IStatusObserver* observer : observers) {
        observer->notify(static_cast<uint32_t>(StatusKind::VersionInfo), reinterpret_cast<uintptr_t>(texts),
                         24);
    }
}

void FakeParmlink::poke(uint16_t param, uint16_t element, int32_t value)
{
    store(param, element, value, false);
}

void FakeParmlink::pokeIndexedText(uint16_t param, uint16_t element, const std::string& text)
{
    Guard guard(lock_);
    indexedTexts_[{param, element}] = text;
}

void FakeParmlink::pokeInitial(uint16_t param, uint16_t element, int32_t value)
{
    Guard guard(lock_);
    initialValues_[{param, element}] = value;
}

void FakeParmlink::setRange(uint16_t param, int32_t minimum, int32_t maximum, bool isSigned)
{
    Guard guard(lock_);
    ranges_[param] = {minimum, maximum};
    signed_[param] = isSigned;
}

void FakeParmlink::setDefault(uint16_t param, uint16_t element, int32_t value)
{
    Guard guard(lock_);
    defaults_[{param, element}] = value;
}

void FakeParmlink::setText(uint16_t param, int32_t value, std::u16string text)
{
    Guard guard(lock_);
    texts_[{param, value}] = std::move(text);
}

void FakeParmlink::setTextPrefix(std::optional<std::u16string> prefix)
{
    Guard guard(lock_);
    textPrefix_ = std::move(prefix);
}

int32_t FakeParmlink::peek(uint16_t param, uint16_t element) const
{
    Guard guard(lock_);
    const auto found = values_.find({param, element});
    return found != values_.end() ? found->second : 0;
}

std::vector<FakeParmlink::Registration> FakeParmlink::registrations() const
{
    Guard guard(lock_);
    return observers_;
}

int FakeParmlink::observerCount(uint16_t param, uint16_t element) const
{
    Guard guard(lock_);
    return static_cast<int>(
        std::count_if(observers_.begin(), observers_.end(), [&](const Registration& entry) {
            return entry.param == param && entry.element == element;
        }));
}

int FakeParmlink::observerCount() const
{
    Guard guard(lock_);
    return static_cast<int>(observers_.size());
}

int FakeParmlink::registrationsAt(uint16_t element) const
{
    Guard guard(lock_);
    return static_cast<int>(
        std::count_if(observers_.begin(), observers_.end(),
                      [&](const Registration& entry) { return entry.element == element; }));
}

std::vector<std::pair<uint16_t, uint16_t>> FakeParmlink::listings() const
{
    Guard guard(lock_);
    return listings_;
}

std::vector<IMeterObserver*> FakeParmlink::meterObservers() const
{
    Guard guard(lock_);
    return meterObservers_;
}

int FakeParmlink::statusObserverCount() const
{
    Guard guard(lock_);
    return static_cast<int>(statusObservers_.size());
}

std::vector<FakeParmlink::Write> FakeParmlink::writes() const
{
    Guard guard(lock_);
    return writes_;
}

std::vector<uint16_t> FakeParmlink::textQueries() const
{
    Guard guard(lock_);
    return textQueries_;
}

std::vector<std::string> FakeParmlink::calls() const
{
    Guard guard(lock_);
    return calls_;
}

void FakeParmlink::clearLog()
{
    Guard guard(lock_);
    calls_.clear();
    writes_.clear();
    listings_.clear();
}

void FakeParmlink::log(std::string call)
{
    Guard guard(lock_);
    calls_.push_back(std::move(call));
}

} // namespace lx62::testsupport
