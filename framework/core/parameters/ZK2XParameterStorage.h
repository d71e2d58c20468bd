// The parameter storage every plug-in derives from: ZParameterStorageBase linked to the device
// memory. With a provider set, the plug-in's parameters are views on device parameters: ranges,
// defaults, current values and display texts come from the device memory through the id map.
#pragma once

#include "framework/core/parameters/ZDeviceLinkRules.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IMemObserver.h"
#include "interfaces/IMeterObserver.h"
#include "platform/com/ComPtr.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZPluginCore;

// One row of a plug-in's map to the device memory; a table ends with index kDeviceIdMapEnd.
struct ZDeviceIdMapEntry
{
    int32_t index;
    int32_t deviceId; // low 16 bits used; kNoDeviceId marks a parameter without device parameter
};

inline constexpr int32_t kDeviceIdMapEnd = -2;

// The device's integer of a plain value, rounded half up; safe for any float.
int32_t plainToDeviceValue(float plain);

// One row of the object map; a table ends with key 0 or a null pointer.
struct ZObjectMapEntry
{
    int32_t key;
    void* object;
};

// Takes no lock, like its base: the processor and controller use it on the host's threads, and
// the observers it registers are called on the device-memory server's threads, which must not
// change it (the controller hands device changes to its UI thread first).
class ZK2XParameterStorage : public ZParameterStorageBase
{
public:
    // `rules`: the plug-in's device numbers (its bound, combined switch and linked ids).
    explicit ZK2XParameterStorage(const ZDeviceLinkRules& rules);
    ~ZK2XParameterStorage() override;

    virtual int32_t getEffectType() const = 0;
    virtual int32_t getLinkMode() const;
    virtual int32_t setLinkMode(int32_t mode);
    virtual ILXParmlink* getProvider() const;
    virtual ILXParmlink* getFallbackProvider() const;
    virtual uint16_t getChannel() const;
    virtual uint8_t getDeviceFlag() const;
    // The host says the device is attached (the device flag), and the device memory has not said
    // since that the device went: it says so on its own thread the moment it learns it, before
    // the host's next look, and takes it back once the device is there again.
    bool isDeviceAttached() const;
    // A host linked the plug-in to a device memory of its own, and the device is not attached:
    // nothing the plug-in shows or takes reaches a device.
    bool isLinkedDeviceAway() const;
    // Null or the fallback selects the fallback at channel 0; observers move to the new place.
    virtual void setProvider(ILXParmlink* provider, uint16_t channel, uint8_t flag);
    virtual void setFallbackProvider(ILXParmlink* provider);
    virtual void setDeviceFlag(uint8_t flag);
    // Plug-ins copy their device values between two device locations; nothing here.
    virtual void copyDeviceValues(ILXParmlink* fromProvider, uint16_t fromChannel, ILXParmlink* toProvider,
                                  uint16_t toChannel, uint8_t flag);
    virtual void addMemObserver(IMemObserver* observer);
    virtual void removeMemObserver(IMemObserver* observer);
    virtual void addMeterObserver(IMeterObserver* observer);
    virtual void removeMeterObserver(IMeterObserver* observer);
    // Not owned; a listener is fed every value refreshed from the device.
    virtual void setListener(ZPluginCore* listener);
    virtual void setDeviceIdMap(const ZDeviceIdMapEntry* table);
    virtual void setObjectMap(const ZObjectMapEntry* table);
    virtual void refreshAllFromDevice();
    // Always answers false.
    virtual bool refreshFromDevice(uint16_t id);
    virtual void attachObservers();
    virtual void detachObservers();
    virtual void addMemObserversToDevice();
    virtual void removeMemObserversFromDevice();
    virtual void addMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel, IMemObserver* observer);
    virtual void removeMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel, IMemObserver* observer);
    virtual void addMeterObserversToDevice();
    virtual void removeMeterObserversFromDevice();
    virtual void onProviderChanged();
    virtual bool hasDeviceAccess() const;
    // -2 when the id is not mapped.
    virtual int32_t deviceIdToIndex(uint16_t id) const;
    // -1 when the index is not mapped.
    virtual int16_t indexToDeviceId(int32_t index) const;
    virtual void* findObject(int32_t key) const;
    // The device's display text of the value as a number ("1.2k" gives 1200), else the value.
    virtual float deviceDisplayValue(int32_t index, int32_t deviceValue);
    virtual float currentDeviceDisplayValue(int32_t index);
    virtual void setMeterInfo(const ZParameterInfo* records, int32_t count);
    virtual std::vector<ZParameterDescriptor>& getMeterDescriptors();
    virtual void meterNormalizedToText(int32_t meter, float normalized, char* buffer, int32_t length);
    virtual void meterValueToText(int32_t meter, float plain, char* buffer, int32_t length);
    virtual float meterFromNormalized(int32_t meter, float normalized) const;
    virtual float meterToNormalized(int32_t meter, float plain) const;
    // Position of the meter's value in the device's meter data, -1 for none.
    virtual int16_t meterDeviceIndex(int32_t meter) const;
    // Writes (and sends) only when the device holds another value.
    virtual void setDeviceValue(uint16_t id, int32_t value);
    // Writes (and sends) whatever the device holds; nothing without a provider or for an id that
    // is no device parameter.
    void writeDeviceValue(uint16_t id, int32_t value);
    // The storage whose write to the device memory is under way on the calling thread, null when
    // none. The device memory tells its observers of a write on the writer's thread, so a
    // notification arriving while this names a storage is a change that storage caused itself.
    static const ZK2XParameterStorage* currentWriter();
    virtual int32_t getDeviceValue(uint16_t id);
    virtual int32_t getDeviceDefault(uint16_t id);
    virtual const std::vector<ZDeviceIdMapEntry>& getDeviceIdMap() const;
    // Low 8 bits of each unit, U+221E as "INF"; at most length - 1 characters and a terminator.
    virtual void wideToNarrow(const char16_t* text, char* buffer, int32_t length);
    virtual void startMeters();

    void valueToText(int32_t index, float plain, char* buffer, int32_t length) override;
    bool textToPlain(int32_t index, const char* text, float* out) override;
    // With a provider, a parameter mapped to the device is on the device's integer steps.
    float normalizedOnStep(int32_t index, float normalized) const override;

    const ZDeviceLinkRules& getDeviceLinkRules() const { return rules_; }

protected:
    // A device id the storage may read, write and observe.
    bool isDeviceParameter(uint16_t id) const { return rules_.isDeviceParameter(id); }

private:
    class PresenceWatch;
    // The presence watch on or off the provider, when it is a linked one (not the fallback).
    void watchPresence(bool watch);
    // Every registered observer off or on the provider, around a change of the lists.
    void reregisterMemObservers(bool add);
    void reregisterMeterObservers(bool add);

    const ZDeviceLinkRules rules_;
    int32_t linkMode_ = 0;
    lx62::com::ComPtr<ILXParmlink> provider_;
    lx62::com::ComPtr<ILXParmlink> fallbackProvider_;
    std::vector<lx62::com::ComPtr<IMemObserver>> memObservers_;
    std::vector<lx62::com::ComPtr<IMeterObserver>> meterObservers_;
    ZPluginCore* listener_ = nullptr;
    uint16_t channel_ = 0;
    // Set by the host extension's thread, read by the audio thread (meters) and the editor.
    std::atomic<uint8_t> deviceFlag_ = 0;
    lx62::com::ComPtr<PresenceWatch> presenceWatch_;
    std::vector<ZParameterDescriptor> meterDescriptors_;
    std::vector<ZDeviceIdMapEntry> idMap_;
    std::vector<ZObjectMapEntry> objectMap_;
};
