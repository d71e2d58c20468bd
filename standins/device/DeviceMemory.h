// The device's parameter memory and what the device does when a value changes: values kept in
// range, stereo partners following each other, the settings one parameter drives in others, and
// the DSP effects. Dumps and bulk writes travel as chunks (DeviceChunk).
#pragma once

#include "protocol/ParamDescriptor.h"
#include "standins/device/DeviceEffects.h"
#include "standins/device/DeviceImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lx62::device {

// Every parameter of the table, grouped by element group with its count marker: the list of the
// "All" chunk the device dumps.
protocol::ParamList allParameterList();

// The chunk name of a dump address: "CurrentScene", "MorphingTable" or "All"; empty for others.
std::string_view chunkName(uint32_t address);

enum class StoreResult
{
    Stored,
    BadParameter,
    BadElement,
    BadIndex,
};

// Not thread-safe: one owner serialises every call.
class DeviceMemory
{
public:
    // Starts from the factory settings.
    DeviceMemory() = default;
    DeviceMemory(const DeviceMemory&) = delete;
    DeviceMemory& operator=(const DeviceMemory&) = delete;

    // Stores a value as the device does on a change: brought into range, copied to the stereo
    // partner where the two are linked, the parameter's dependent settings updated; kAllElements
    // writes every element (and no partner). `force` updates the dependent settings even when the
    // value did not change. `stored` gets the value kept, as a request would read it.
    StoreResult store(uint16_t param, uint16_t element, uint16_t index, int32_t value, bool force,
                      int32_t* stored = nullptr);
    std::optional<int32_t> read(uint16_t param, uint16_t element, uint16_t index = 0) const;

    // The chunk a dump of `address` carries; nothing for other addresses.
    std::optional<std::vector<uint8_t>> chunk(uint32_t address) const;
    // Loads a chunk the host wrote to `address` (1 scene, 2 morphing table, 3 everything). False,
    // with the memory as it was, when the address is unknown or the chunk cannot be read.
    bool load(uint32_t address, std::span<const uint8_t> chunk);

    EffectResult assignEffect(uint8_t kind, uint16_t channel, uint8_t insertPoint);
    EffectResult releaseEffect(uint8_t kind, uint16_t channel);

    const DeviceImage& image() const { return image_; }

private:
    int32_t storeOne(const protocol::ParamDescriptor& descriptor, size_t offset, uint16_t element,
                     int32_t value, bool force);
    std::optional<uint16_t> partner(const protocol::ParamDescriptor& descriptor, uint16_t element) const;
    void runRule(const protocol::ParamDescriptor& descriptor, uint16_t element, int32_t oldValue,
                 int32_t newValue);
    void pairRule(uint16_t channel, int32_t value);
    void faderLinkRule(uint16_t channel, int32_t value);
    void morphRule(uint16_t unit, int32_t position);
    void reverbTypeRule(int32_t oldType, int32_t newType);
    void ampTypeRule(int32_t oldType, int32_t newType);
    void soloSummary();

    DeviceImage image_;
    DeviceEffects effects_{image_};
};

} // namespace lx62::device
