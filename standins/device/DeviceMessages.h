// The system-exclusive messages the device sends to the host: parameter changes, "operation done",
// meter values and bulk dumps, in the protocol's layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lx62::device::messages {

using Bytes = std::vector<uint8_t>;

// Class 01 sub 01: a parameter's value.
Bytes paramChange(uint16_t param, uint16_t element, int32_t value);
// Class 01 sub 02: one entry of an array parameter.
Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value);
// Class 03 02 01: the answer to a store request.
Bytes operationDone(uint32_t value);
// Class 02 02: one 21-bit group per value (values are cut to 21 bits).
Bytes meterValues(std::span<const int32_t> values);
// A bulk dump of `data` at `address`, packed 8-to-7 with its checksum; nothing for empty data or
// data too long for the 14-bit byte count.
std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data);

} // namespace lx62::device::messages
