// The chunk format that scenes, morphing tables and whole memories travel in, as the device writes
// its dumps and reads the host's bulk writes. A chunk named N is two sections, "F_" + N (the list
// of parameters with their widths, kinds and array counts, big-endian) and "D_" + N (the values,
// little-endian); each section has a 32-byte header: name, swap flag, version, payload size.
#pragma once

#include "protocol/ParamDescriptor.h"
#include "standins/device/DeviceImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lx62::device::chunk {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kVersion = 10100;
inline constexpr size_t kHeaderSize = 32;

// The chunk of `name` over the list, with every value of the image it names.
Bytes write(const DeviceImage& image, std::string_view name, protocol::ParamList list);

struct Value
{
    uint16_t param;
    uint16_t element;
    uint16_t index;
    int32_t value; // as the chunk gives it, sign- or zero-extended by its own kind
};

// The values of the chunk `name` that the device has a parameter for (id and kind as its own);
// values of other parameters are passed over. Nothing when either section is missing (or an
// "END_CHUNK" section comes first), a marker is unknown, a width is not 1, 2 or 4, an id of an
// older chunk is unknown, or the data runs out.
std::optional<std::vector<Value>> read(std::span<const uint8_t> chunk, std::string_view name);

} // namespace lx62::device::chunk
