// The system-exclusive messages the device sends to the host: parameter changes, "operation done",
// the version reply, meter values and bulk dumps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lx62::device::messages {

using Bytes = std::vector<uint8_t>;

// Meter and operation-done values travel as 21-bit groups.
inline constexpr uint32_t kMax21BitValue = (1u << 21) - 1;

// Class 01 sub 01: a parameter's value.
Bytes paramChange(uint16_t param, uint16_t element, int32_t value);
// Class 01 sub 02: one entry of an array parameter.
Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value);
// Class 03 02 01: the answer to a store request.
Bytes operationDone(uint32_t value);
// Class 00 70 02 00: three fields of 8 bytes of label (skipped by the host) and 8 bytes of text.
// Texts and labels longer than 8 characters are cut; bytes above 0x7F become '?'.
Bytes versionReply(const std::array<std::string, 3>& labels, const std::array<std::string, 3>& texts);
// Class 02 02: one 21-bit group per value (values are cut to 21 bits).
Bytes meterValues(std::span<const int32_t> values);
// A bulk dump of `data` at `address`, packed 8-to-7 with its checksum; nullopt for empty data or
// data too long for the 14-bit byte count.
std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data);

} // namespace lx62::device::messages
