#include "framework/core/parameters/ZK2XParameterStorage.h"

#include "framework/core/effect/ZPluginCore.h"
#include "framework/core/parameters/Truncate.h"
#include "interfaces/IModelService.h"
#include "interfaces/IStatusObserver.h"
#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using lx62::com::ComPtr;

namespace {

// Device values, ranges and defaults are unsigned in every mapped device parameter.
float deviceToFloat(int32_t value)
{
    return static_cast<float>(static_cast<uint32_t>(value));
}

} // namespace

int32_t plainToDeviceValue(float plain)
{
    return truncateToInt32(static_cast<double>(plain) + 0.5);
}

namespace {

// A text the device memory hands out, freed when it goes.
using TaskText = lx62::com::TaskMemory<OLECHAR>;

thread_local const ZK2XParameterStorage* tWriter = nullptr;

// Names the writing storage for the notifications the write causes on this thread.
class WriterScope
{
public:
    explicit WriterScope(const ZK2XParameterStorage* writer) : previous_(tWriter) { tWriter = writer; }
    ~WriterScope() { tWriter = previous_; }
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;

private:
    const ZK2XParameterStorage* previous_;
};

} // namespace

const ZK2XParameterStorage* ZK2XParameterStorage::currentWriter()
{
    return tWriter;
}

// The device memory's word of the device's presence, on the driver's threads with the memory's lock
// held: only noted.
class ZK2XParameterStorage::PresenceWatch : public lx62::com::ComObject<IStatusObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t, uint32_t second) override
    {
        if (kind == static_cast<uint32_t>(StatusKind::DevicePresence)) {
            gone.store(second == 0, std::memory_order_relaxed);
        }
        return S_OK;
    }

    std::atomic<bool> gone{false};
};

ZK2XParameterStorage::ZK2XParameterStorage(const ZDeviceLinkRules& rules)
    : rules_(rules), presenceWatch_(lx62::com::make<PresenceWatch>())
{
}

ZK2XParameterStorage::~ZK2XParameterStorage()
{
    // The device memory may outlive the storage: it must not call the watch after.
    watchPresence(false);
}

int32_t ZK2XParameterStorage::getLinkMode() const
{
    return linkMode_;
}

int32_t ZK2XParameterStorage::setLinkMode(int32_t mode)
{
    linkMode_ = mode;
    return 0;
}

ILXParmlink* ZK2XParameterStorage::getProvider() const
{
    return provider_.get();
}

ILXParmlink* ZK2XParameterStorage::getFallbackProvider() const
{
    return fallbackProvider_.get();
}

uint16_t ZK2XParameterStorage::getChannel() const
{
    return channel_;
}

uint8_t ZK2XParameterStorage::getDeviceFlag() const
{
    return deviceFlag_.load(std::memory_order_relaxed);
}

bool ZK2XParameterStorage::isDeviceAttached() const
{
    return getDeviceFlag() != 0 && !presenceWatch_->gone.load(std::memory_order_relaxed);
}

bool ZK2XParameterStorage::isLinkedDeviceAway() const
{
    return !isDeviceAttached() && provider_ && provider_.get() != fallbackProvider_.get();
}

void ZK2XParameterStorage::watchPresence(bool watch)
{
    ComPtr<IModelService> service;
    if (!provider_ || provider_.get() == fallbackProvider_.get() || FAILED(provider_.as(service)) || !service) {
        return;
    }
    if (watch) {
        presenceWatch_->gone.store(false, std::memory_order_relaxed);
        service->addStatusObserver(presenceWatch_.get());
    } else {
        service->removeStatusObserver(presenceWatch_.get());
    }
}

void ZK2XParameterStorage::setProvider(ILXParmlink* provider, uint16_t channel, uint8_t flag)
{
    if (provider == nullptr || provider == fallbackProvider_.get()) {
        provider = fallbackProvider_.get();
        channel = 0;
    }
    if (provider == provider_.get() && channel == channel_) {
        return;
    }
    detachObservers();
    watchPresence(false);
    const ComPtr<ILXParmlink> oldProvider = provider_; // keeps the old one alive for the copy
    const uint16_t oldChannel = channel_;
    provider_ = ComPtr<ILXParmlink>(provider);
    channel_ = channel;
    if (linkMode_ == 0) {
        copyDeviceValues(oldProvider.get(), oldChannel, provider, channel, flag);
    }
    onProviderChanged();
    attachObservers();
    watchPresence(true);
}

void ZK2XParameterStorage::setFallbackProvider(ILXParmlink* provider)
{
    if (provider == fallbackProvider_.get()) {
        return;
    }
    const ComPtr<ILXParmlink> oldFallback = fallbackProvider_;
    fallbackProvider_ = ComPtr<ILXParmlink>(provider);
    if (provider_ && provider_ != oldFallback) {
        if (linkMode_ == 0) {
            copyDeviceValues(provider, 0, provider_.get(), channel_, 0);
        }
        onProviderChanged();
        return;
    }
    setProvider(provider, 0, 0);
}

void ZK2XParameterStorage::setDeviceFlag(uint8_t flag)
{
    deviceFlag_.store(flag, std::memory_order_relaxed);
}

void ZK2XParameterStorage::copyDeviceValues(ILXParmlink* /*fromProvider*/, uint16_t /*fromChannel*/,
                                            ILXParmlink* /*toProvider*/, uint16_t /*toChannel*/,
                                            uint8_t /*flag*/)
{
}

void ZK2XParameterStorage::reregisterMemObservers(bool add)
{
    if (add) {
        addMemObserversToDevice();
    } else {
        removeMemObserversFromDevice();
    }
}

void ZK2XParameterStorage::reregisterMeterObservers(bool add)
{
    if (add) {
        addMeterObserversToDevice();
    } else {
        removeMeterObserversFromDevice();
    }
}

void ZK2XParameterStorage::addMemObserver(IMemObserver* observer)
{
    if (observer == nullptr) {
        return;
    }
    reregisterMemObservers(false);
    memObservers_.emplace_back(observer);
    reregisterMemObservers(true);
}

void ZK2XParameterStorage::removeMemObserver(IMemObserver* observer)
{
    if (observer == nullptr) {
        return;
    }
    reregisterMemObservers(false);
    // One reference goes with each removed entry, none when it was not listed.
    std::erase_if(memObservers_, [observer](const auto& entry) { return entry.get() == observer; });
    reregisterMemObservers(true);
}

void ZK2XParameterStorage::addMeterObserver(IMeterObserver* observer)
{
    if (observer == nullptr) {
        return;
    }
    reregisterMeterObservers(false);
    meterObservers_.emplace_back(observer);
    reregisterMeterObservers(true);
}

void ZK2XParameterStorage::removeMeterObserver(IMeterObserver* observer)
{
    if (observer == nullptr) {
        return;
    }
    reregisterMeterObservers(false);
    std::erase_if(meterObservers_, [observer](const auto& entry) { return entry.get() == observer; });
    reregisterMeterObservers(true);
}

void ZK2XParameterStorage::setListener(ZPluginCore* listener)
{
    listener_ = listener;
    if (listener != nullptr) {
        refreshAllFromDevice();
    }
}

void ZK2XParameterStorage::setDeviceIdMap(const ZDeviceIdMapEntry* table)
{
    idMap_.clear();
    for (; table != nullptr && table->index != kDeviceIdMapEnd; ++table) {
        idMap_.push_back(*table);
    }
}

void ZK2XParameterStorage::setObjectMap(const ZObjectMapEntry* table)
{
    objectMap_.clear();
    for (; table != nullptr && table->key != 0 && table->object != nullptr; ++table) {
        objectMap_.push_back(*table);
    }
}

void ZK2XParameterStorage::refreshAllFromDevice()
{
    // A copy: a listener may change the map while it is fed.
    const std::vector<ZDeviceIdMapEntry> map = idMap_;
    for (const ZDeviceIdMapEntry& entry : map) {
        refreshFromDevice(static_cast<uint16_t>(entry.deviceId));
    }
}

bool ZK2XParameterStorage::refreshFromDevice(uint16_t id)
{
    if (!provider_ || !isDeviceParameter(id)) {
        return false;
    }
    const int32_t index = deviceIdToIndex(id);
    if (index < 0 || index >= getParameterCount()) {
        return false;
    }
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t isSigned = 0;
    int32_t defaultValue = 0;
    int32_t defaultSigned = 0;
    provider_->getValue(id, channel_, &value, 0);
    provider_->getRange(id, &minimum, &maximum, &isSigned);
    provider_->getDefault(id, &defaultValue, &defaultSigned, channel_);

    const float low = deviceToFloat(minimum);
    const float high = deviceToFloat(maximum);
    setMinimum(index, low);
    setMaximum(index, high);
    // A single-value range (or a failed range query) has no step: the old one stays.
    const double positions = static_cast<double>(high) - static_cast<double>(low) +
                             (getType(index) == kParameterContinuous ? 0.0 : 1.0);
    if (positions > 0.0) {
        setStep(index, static_cast<float>(1.0 / positions));
    }
    setLoadedPlain(index, deviceToFloat(defaultValue));
    setPlain(index, deviceToFloat(value));
    if (listener_ != nullptr) {
        listener_->setParameter(index, deviceToFloat(value));
    }
    return false;
}

void ZK2XParameterStorage::attachObservers()
{
    addMemObserversToDevice();
    addMeterObserversToDevice();
    refreshAllFromDevice();
}

void ZK2XParameterStorage::detachObservers()
{
    removeMeterObserversFromDevice();
    removeMemObserversFromDevice();
}

void ZK2XParameterStorage::addMemObserversToDevice()
{
    if (!provider_) {
        return;
    }
    for (const auto& observer : memObservers_) {
        addMemObserverAtAllIds(provider_.get(), channel_, observer.get());
    }
}

void ZK2XParameterStorage::removeMemObserversFromDevice()
{
    if (!provider_) {
        return;
    }
    for (const auto& observer : memObservers_) {
        removeMemObserverAtAllIds(provider_.get(), channel_, observer.get());
    }
}

void ZK2XParameterStorage::addMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel,
                                                  IMemObserver* observer)
{
    if (provider == nullptr || observer == nullptr) {
        return;
    }
    for (const ZDeviceIdMapEntry& entry : idMap_) {
        const auto id = static_cast<uint16_t>(entry.deviceId);
        if (isDeviceParameter(id)) {
            provider->addMemObserver(id, channel, observer);
        }
    }
}

void ZK2XParameterStorage::removeMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel,
                                                     IMemObserver* observer)
{
    if (provider == nullptr || observer == nullptr) {
        return;
    }
    for (const ZDeviceIdMapEntry& entry : idMap_) {
        const auto id = static_cast<uint16_t>(entry.deviceId);
        if (isDeviceParameter(id)) {
            provider->removeMemObserver(id, channel, observer);
        }
    }
}

void ZK2XParameterStorage::addMeterObserversToDevice()
{
    ComPtr<IModelService> service;
    if (!provider_ || FAILED(provider_.as(service)) || !service) {
        return;
    }
    for (const auto& observer : meterObservers_) {
        service->addMeterObserver(observer.get());
    }
}

void ZK2XParameterStorage::removeMeterObserversFromDevice()
{
    ComPtr<IModelService> service;
    if (!provider_ || FAILED(provider_.as(service)) || !service) {
        return;
    }
    for (const auto& observer : meterObservers_) {
        service->removeMeterObserver(observer.get());
    }
}

void ZK2XParameterStorage::onProviderChanged() {}

bool ZK2XParameterStorage::hasDeviceAccess() const
{
    return linkMode_ != 0 || provider_;
}

int32_t ZK2XParameterStorage::deviceIdToIndex(uint16_t id) const
{
    for (const ZDeviceIdMapEntry& entry : idMap_) {
        if (static_cast<uint16_t>(entry.deviceId) == id) {
            return entry.index;
        }
    }
    return kDeviceIdMapEnd;
}

int16_t ZK2XParameterStorage::indexToDeviceId(int32_t index) const
{
    for (const ZDeviceIdMapEntry& entry : idMap_) {
        if (entry.index == index) {
            return static_cast<int16_t>(entry.deviceId);
        }
    }
    return -1;
}

void* ZK2XParameterStorage::findObject(int32_t key) const
{
    for (const ZObjectMapEntry& entry : objectMap_) {
        if (entry.key == key) {
            return entry.object;
        }
    }
    return nullptr;
}

float ZK2XParameterStorage::deviceDisplayValue(int32_t index, int32_t deviceValue)
{
    const auto id = static_cast<uint16_t>(indexToDeviceId(index));
    if (!provider_ || !isDeviceParameter(id)) {
        return static_cast<float>(deviceValue);
    }
    TaskText text;
    if (FAILED(provider_->valueToText(id, channel_, deviceValue, text.put())) || text.get() == nullptr) {
        return static_cast<float>(deviceValue);
    }
    char narrow[256];
    wideToNarrow(text.get(), narrow, sizeof narrow);
    const std::string_view view(narrow);
    size_t consumed = 0;
    const double number = lx62::text::parseDouble(view, &consumed);
    if (consumed == 0) {
        return static_cast<float>(deviceValue);
    }
    const std::string_view rest = view.substr(consumed);
    if (rest.empty()) {
        return static_cast<float>(number);
    }
    if (rest == "k" || rest == "K") {
        return static_cast<float>(number * 1000.0);
    }
    return static_cast<float>(deviceValue);
}

float ZK2XParameterStorage::currentDeviceDisplayValue(int32_t index)
{
    return deviceDisplayValue(index, truncateToInt32(getPlain(index)));
}

void ZK2XParameterStorage::setMeterInfo(const ZParameterInfo* records, int32_t count)
{
    meterDescriptors_.clear();
    for (int32_t i = 0; records != nullptr && i < count; ++i) {
        const ZParameterInfo& record = records[i];
        ZParameterDescriptor descriptor;
        descriptor.type = record.type;
        descriptor.minimum = record.minimum;
        descriptor.maximum = record.maximum;
        descriptor.step = record.step;
        descriptor.name = keepText(record.name);
        descriptor.units = keepText(record.units);
        if (record.converter != nullptr) {
            descriptor.toText = record.converter->toText;
            descriptor.fromNormalized = record.converter->fromNormalized;
            descriptor.toNormalized = record.converter->toNormalized;
        }
        meterDescriptors_.push_back(std::move(descriptor));
    }
}

std::vector<ZParameterDescriptor>& ZK2XParameterStorage::getMeterDescriptors()
{
    return meterDescriptors_;
}

void ZK2XParameterStorage::meterNormalizedToText(int32_t meter, float normalized, char* buffer,
                                                 int32_t length)
{
    meterValueToText(meter, meterFromNormalized(meter, normalized), buffer, length);
}

void ZK2XParameterStorage::meterValueToText(int32_t meter, float plain, char* buffer, int32_t length)
{
    if (meter < 0 || meter >= static_cast<int32_t>(meterDescriptors_.size())) {
        return;
    }
    char text[256] = {};
    if (ZToTextFunction toText = meterDescriptors_[static_cast<size_t>(meter)].toText) {
        toText(plain, text);
        text[sizeof text - 1] = 0;
    }
    copyText(text, buffer, length);
}

float ZK2XParameterStorage::meterFromNormalized(int32_t meter, float normalized) const
{
    if (meter < 0 || meter >= static_cast<int32_t>(meterDescriptors_.size())) {
        return normalized;
    }
    const ZParameterDescriptor& d = meterDescriptors_[static_cast<size_t>(meter)];
    return d.fromNormalized != nullptr ? d.fromNormalized(normalized, d.minimum, d.maximum) : normalized;
}

float ZK2XParameterStorage::meterToNormalized(int32_t meter, float plain) const
{
    if (meter < 0 || meter >= static_cast<int32_t>(meterDescriptors_.size())) {
        return plain;
    }
    const ZParameterDescriptor& d = meterDescriptors_[static_cast<size_t>(meter)];
    return d.toNormalized != nullptr ? d.toNormalized(plain, d.minimum, d.maximum) : plain;
}

int16_t ZK2XParameterStorage::meterDeviceIndex(int32_t /*meter*/) const
{
    return -1;
}

void ZK2XParameterStorage::setDeviceValue(uint16_t id, int32_t value)
{
    if (!provider_ || !isDeviceParameter(id)) {
        return;
    }
    int32_t current = 0;
    provider_->getValue(id, channel_, &current, 0);
    if (current != value) {
        WriterScope writing(this);
        provider_->setValue(id, channel_, value, 0, 0, true);
    }
}

void ZK2XParameterStorage::writeDeviceValue(uint16_t id, int32_t value)
{
    if (!provider_ || !isDeviceParameter(id)) {
        return;
    }
    WriterScope writing(this);
    provider_->setValue(id, channel_, value, 0, 0, true);
}

int32_t ZK2XParameterStorage::getDeviceValue(uint16_t id)
{
    int32_t value = 0;
    if (provider_ && isDeviceParameter(id)) {
        provider_->getValue(id, channel_, &value, 0);
    }
    return value;
}

int32_t ZK2XParameterStorage::getDeviceDefault(uint16_t id)
{
    int32_t value = 0;
    int32_t isSigned = 0;
    if (provider_ && isDeviceParameter(id)) {
        provider_->getDefault(id, &value, &isSigned, channel_);
    }
    return value;
}

const std::vector<ZDeviceIdMapEntry>& ZK2XParameterStorage::getDeviceIdMap() const
{
    return idMap_;
}

void ZK2XParameterStorage::wideToNarrow(const char16_t* text, char* buffer, int32_t length)
{
    if (buffer == nullptr || length < 1) {
        return;
    }
    int32_t written = 0;
    auto put = [&](char c) {
        if (written < length) {
            buffer[written++] = c;
        }
    };
    for (; text != nullptr && *text != 0 && written < length; ++text) {
        if (*text == u'\u221E') {
            put('I');
            put('N');
            put('F');
        } else {
            put(static_cast<char>(static_cast<uint8_t>(*text)));
        }
    }
    if (written < length) {
        buffer[written] = 0;
    }
    buffer[length - 1] = 0;
}

void ZK2XParameterStorage::startMeters()
{
    ComPtr<IModelService> service;
    if (provider_ && SUCCEEDED(provider_.as(service)) && service) {
        service->startMeters();
    }
}

void ZK2XParameterStorage::valueToText(int32_t index, float plain, char* buffer, int32_t length)
{
    if (!provider_) {
        ZParameterStorageBase::valueToText(index, plain, buffer, length);
        return;
    }
    if (buffer == nullptr || length <= 0) {
        return;
    }
    const auto id = static_cast<uint16_t>(indexToDeviceId(index));
    const int32_t value = truncateToInt32(plain);
    // Ids at or above the bound are no device parameters here, whatever the device memory
    // holds under the same number (the combined switch's id is a reverb parameter there).
    if (isDeviceParameter(id)) {
        TaskText text;
        if (SUCCEEDED(provider_->valueToText(id, channel_, value, text.put())) && text.get() != nullptr) {
            wideToNarrow(text.get(), buffer, length);
            return;
        }
    }
    if (id == rules_.combinedSwitch && id != kNoDeviceId) {
        copyText(value != 0 ? "On" : "Off", buffer, length);
    } else {
        copyText(lx62::text::format("%d", value), buffer, length);
    }
}

bool ZK2XParameterStorage::textToPlain(int32_t index, const char* text, float* out)
{
    const auto id = static_cast<uint16_t>(indexToDeviceId(index));
    if (!provider_ || text == nullptr || out == nullptr || !isDeviceParameter(id)) {
        return ZParameterStorageBase::textToPlain(index, text, out);
    }
    const std::string_view narrow(text);
    if (narrow.size() > static_cast<size_t>(kParameterTextMax)) {
        return ZParameterStorageBase::textToPlain(index, text, out);
    }
    std::u16string wide;
    wide.reserve(narrow.size());
    for (char c : narrow) {
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
    }
    int32_t value = 0;
    if (SUCCEEDED(provider_->textToValue(id, channel_, wide.c_str(), &value))) {
        *out = deviceToFloat(value);
        return true;
    }
    return ZParameterStorageBase::textToPlain(index, text, out);
}

float ZK2XParameterStorage::normalizedOnStep(int32_t index, float normalized) const
{
    const auto id = static_cast<uint16_t>(indexToDeviceId(index));
    if (!provider_ || !isValidIndex(index) || !isDeviceParameter(id)) {
        return ZParameterStorageBase::normalizedOnStep(index, normalized);
    }
    return toNormalized(index, static_cast<float>(plainToDeviceValue(fromNormalized(index, normalized))));
}
