// Builders and readers of the fixed message shapes both ends of the link need: every message the
// server sends and every message the device sends, byte for byte as SysExLayout.h lays them out.
// Pure functions: any thread.
#pragma once

#include "protocol/SysExLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lx62::protocol::sysex {

using Bytes = std::vector<uint8_t>;

// 0xF0, manufacturer id, the function with device number 0, model byte 1, model byte 2.
void appendHeader(Bytes& out, uint8_t function);
// Whether a message starts with the header of `function` (any device number).
bool hasHeader(std::span<const uint8_t> message, uint8_t function);

// Host and device alike: a parameter change (sub 0x03 when forced), and the change of one entry
// of an array parameter (sub 0x02).
Bytes paramChange(uint16_t param, uint16_t element, int32_t value, bool forced = false);
Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value);

// Host to device.
Bytes paramRequest(uint16_t param, uint16_t element);
Bytes storeRequest(uint16_t number);
Bytes dumpRequest(uint32_t address);
Bytes meterRequest(bool on);
Bytes versionRequest();
// Line breaks travel as 0x00. Nothing for a byte of 0x80 or more, which would break the framing.
std::optional<Bytes> editorInfo(std::span<const uint8_t> text);
std::optional<Bytes> hostMode(uint8_t mode);
std::optional<Bytes> effectAssign(uint8_t kind, uint16_t channel, uint8_t insertPoint);
std::optional<Bytes> effectRelease(uint8_t kind, uint16_t channel);

// Device to host.
Bytes operationDone(uint32_t value); // 21 bits
// Values are cut to 21 bits.
Bytes meterValues(std::span<const int32_t> values);
// Each field: up to 8 bytes the host skips, then up to 8 bytes of text; both zero-padded, cut at
// 8 bytes, bytes above 0x7F sent as '?'.
struct VersionField
{
    std::string_view skipped;
    std::string_view text;
};
Bytes versionReply(const std::array<VersionField, version::kFieldCount>& fields);

// Either way: a bulk dump of `data` at `address`, packed 8-to-7 with its checksum. Nothing for
// empty data or data above bulk::kMaxDataSize.
std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data);

// Reads number groups at fixed offsets; a group past the end or with a byte above 0x7F makes
// ok() false and reads as 0.
class GroupReader
{
public:
    explicit GroupReader(std::span<const uint8_t> message) : message_(message) {}

    bool ok() const { return ok_; }
    uint16_t group16(size_t at);
    uint32_t group21(size_t at);
    int32_t group32(size_t at);

private:
    bool check(size_t at, size_t size);

    std::span<const uint8_t> message_;
    bool ok_ = true;
};

// The fields of a class 0x01 parameter change (sub 0x01, 0x02 or 0x03), read from the message
// from its 0xF0. `size` is the length the layout gives the message, its 0xF7 included; the
// reader needs at least the bytes up to the last group and looks at nothing after them.
struct ParamChangeFields
{
    uint8_t sub = 0;
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0; // sub 0x02 only
    int32_t value = 0;
    size_t size = 0;
};
std::optional<ParamChangeFields> readParamChange(std::span<const uint8_t> message);

// A bulk dump read from the message from its 0xF0 to its 0xF7: function 0x0, both model bytes,
// 0x01 0x01, a byte count that matches the message, and the checksum. Whole groups of the packed
// data are unpacked; the byte after the last whole group is the checksum.
struct BulkDump
{
    uint32_t address = 0;
    Bytes data;
};
std::optional<BulkDump> readBulkDump(std::span<const uint8_t> message);

} // namespace lx62::protocol::sysex
