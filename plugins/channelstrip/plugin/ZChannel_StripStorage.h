// The channel strip's storage: its parameters as views on the device's FX unit, device texts as
// numbers, device meters routed to the strip's meters, and the morph data sent to the device.
#pragma once

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "protocol/MorphRule.h"

#include <array>
#include <atomic>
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
    // The number the device shows for the value; without a device the number the strip's own
    // text of that step shows (Hz, dB, ms), so the display value is in the same unit either way.
    float deviceDisplayValue(int32_t index, int32_t deviceValue) override;
    // With a device as the base. Without one a continuous parameter's text is a decimal number in
    // the unit its values are shown in ("12.5" dB), turned into the nearest step; a suffix
    // ("12.5k") makes it invalid.
    bool textToPlain(int32_t index, const char* text, float* out) override;
    // The step in the parameter's range whose own text shows the number nearest to `display`.
    float displayToPlain(int32_t index, double display) const;
    // The number the strip's own text of the step shows.
    float stepDisplayValue(int32_t index, int32_t step) const;
    int16_t meterDeviceIndex(int32_t meter) const override;

    bool isMorphEdited();
    int sendMorphData(const char* name, const uint8_t* block, int size) override;
    // With a provider: the FX unit's morph name (always terminated) and id; else untouched.
    void readMorphName(char buffer[256]) override;
    void readMorphId(uint8_t buffer[4]) override;
    // With a provider: the FX unit's nine morph rows as the device memory holds them, whoever
    // wrote them (morph data, a restored scene, the device's panel); false without one. Inside a
    // process call, which never locks, the rows last read on another thread (false when none were).
    bool readDeviceMorphRows(lx62::protocol::MorphRows& rows);
    // With a provider whose FX unit stands at morph `position`, outside a process call: the
    // morph-controlled values as the device memory holds them (one turned on the panel after the
    // morph included); false otherwise.
    bool readDeviceFollowersAt(int32_t position, std::array<int32_t, lx62::protocol::kMorphParamCount>& values);
    // The morph-data library of the user's library folder, loaded when the storage is built.
    VLRD_Manager* getLibrary() const { return library_.get(); }

    ChannelStripLayout layout() const { return layout_; }

private:
    // A display text's number: "1.20k" is 1200 for the frequencies, "INF" 3000 for the ratio;
    // anything else that is not a plain number gives the fallback.
    static float displayTextValue(int32_t index, const char* text, float fallback);

    // The rows readDeviceMorphRows last read from the device memory, for the process calls: one
    // value at a time, without a lock.
    std::array<std::atomic<int32_t>, lx62::protocol::kMorphRowsPerUnit * lx62::protocol::kMorphParamCount>
        heldRows_{};
    std::atomic<bool> rowsHeld_{false};
    const ChannelStripLayout layout_;
    std::unique_ptr<VLRD_Manager> library_;
};

} // namespace lx62::chstrip
