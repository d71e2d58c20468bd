// The device's own parameter memory: the 2340-byte image with the server's parameter table,
// rules and chunk format, as the device keeps it and dumps it.
#pragma once

#include "server/model/EffectResources.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamDescriptor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lx62::device {

using namespace lx62::protocol;

// Bulk-dump addresses and the chunk each carries.
namespace dumpaddress {
inline constexpr uint32_t CurrentScene = 1;
inline constexpr uint32_t MorphingTable = 2;
inline constexpr uint32_t All = 3;
} // namespace dumpaddress

inline bool isChunkAddress(uint32_t address)
{
    return address >= dumpaddress::CurrentScene && address <= dumpaddress::All;
}

// Every parameter of the table, grouped by element group with its count marker: the list of the
// "All" chunk the device dumps.
server::ParamList allParameterList();

// Not thread-safe: one owner serialises every call.
class DeviceMemory
{
public:
    // Starts from the default image.
    DeviceMemory();
    DeviceMemory(const DeviceMemory&) = delete;
    DeviceMemory& operator=(const DeviceMemory&) = delete;

    // Stores a value as the device does on a change: clamped into range, mirrored to partner
    // elements, dependent rules run; kAllElements writes every element. `stored` gets the value kept.
    server::ModelResult write(uint16_t param, uint16_t element, uint16_t index, int32_t value, bool force,
                              int32_t* stored = nullptr);
    std::optional<int32_t> read(uint16_t param, uint16_t element, uint16_t index = 0) const;

    // The chunk a dump of `address` carries: "CurrentScene", "MorphingTable" or "All"; nullopt for
    // other addresses.
    std::optional<std::vector<uint8_t>> chunk(uint32_t address) const;
    // Loads a chunk the host wrote to `address` (1 scene, 2 morphing table, 3 everything); false
    // when the address is unknown or the chunk is rejected (the memory then keeps what it had).
    bool load(uint32_t address, std::span<const uint8_t> chunk);

    server::EffectResult assignEffect(uint16_t kind, uint16_t channel, uint8_t insertPoint);
    server::EffectResult releaseEffect(uint16_t kind, uint16_t channel);

private:
    std::array<uint8_t, server::kImageSize> image_{};
    server::MemoryModel model_;
};

} // namespace lx62::device
