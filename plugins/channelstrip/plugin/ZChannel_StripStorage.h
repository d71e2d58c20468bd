// The channel strip's storage: its parameters as views on the device's FX unit, device texts as
// numbers, device meters routed to the strip's meters, and the morph data sent to the device.
#pragma once

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/library/VLRD_Library.h"

#include <cstdint>
#include <memory>

namespace lx62::chstrip {

// Results of sendMorphData.
enum MorphSendResult : int
{
    kMorphSent = 0,
    kMorphBadSize = 1,
    kMorphBadMagic = 2,
    kMorphDeviceFailed = 3,
    kMorphNoProvider = 4,
};

// Threads as ZK2XParameterStorage; no lock of its own.
class ZChannel_StripStorage : public ZK2XParameterStorage, public VLRD_Device
{
public:
    explicit ZChannel_StripStorage(ChannelStripLayout layout);
    ~ZChannel_StripStorage() override;

    int32_t getEffectType() const override { return layout_ == ChannelStripLayout::Stereo ? 1 : 0; }
    void setFallbackProvider(ILXParmlink* provider) override;
    void copyDeviceValues(ILXParmlink* fromProvider, uint16_t fromChannel, ILXParmlink* toProvider,
                          uint16_t toChannel, uint8_t flag) override;
    void addMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel, IMemObserver* observer) override;
    void removeMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel, IMemObserver* observer) override;
    float deviceDisplayValue(int32_t index, int32_t deviceValue) override;
    int16_t meterDeviceIndex(int32_t meter) const override;

    bool isMorphEdited();
    int sendMorphData(const char* name, const uint8_t* block, int size) override;
    // With a provider: the FX unit's morph name (always terminated) and id; else untouched.
    void readMorphName(char buffer[256]) override;
    void readMorphId(uint8_t buffer[4]) override;
    // The morph-data library of the user's library folder, loaded when the storage is built.
    VLRD_Manager* getLibrary() const { return library_.get(); }

    ChannelStripLayout layout() const { return layout_; }

private:
    const ChannelStripLayout layout_;
    std::unique_ptr<VLRD_Manager> library_;
};

} // namespace lx62::chstrip
