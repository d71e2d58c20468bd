// Where every field of the device's system-exclusive messages sits: header positions, class and
// sub bytes, the fixed bytes that name each message, field offsets and message sizes. Offsets
// count from the 0xF0 of the message; sizes include the closing 0xF7.
#pragma once

#include "protocol/SysExCodec.h"

#include <cstddef>
#include <cstdint>

namespace lx62::protocol::sysex {

// Header: 0xF0, manufacturer id, function and device number, model byte 1, model byte 2.
inline constexpr size_t kManufacturerAt = 1;
inline constexpr size_t kFunctionAt = 2;
inline constexpr size_t kModel1At = 3;
inline constexpr size_t kModel2At = 4;
inline constexpr size_t kHeaderSize = 5;
inline constexpr size_t kClassAt = 5;
inline constexpr size_t kSubAt = 6;

// The function byte with device number 0, which every message of the server carries.
constexpr uint8_t functionByte(uint8_t function)
{
    return static_cast<uint8_t>(function << 4);
}
constexpr uint8_t functionOf(uint8_t functionByte)
{
    return static_cast<uint8_t>(functionByte >> 4);
}

// Class bytes.
inline constexpr uint8_t kClassSystem = 0x00; // version request and reply, editor info
inline constexpr uint8_t kClassParam = 0x01;  // parameter changes and requests; dumps and dump requests
inline constexpr uint8_t kClassMeter = 0x02;
inline constexpr uint8_t kClassControl = 0x03; // store, operation done, effects, host mode

// Class 0x01: sub bytes of a parameter change (and 0x01 for a request and for dumps).
inline constexpr uint8_t kSubChange = 0x01;
inline constexpr uint8_t kSubIndexedChange = 0x02;
inline constexpr uint8_t kSubForcedChange = 0x03;
inline constexpr uint8_t kSubRequest = 0x01;
inline constexpr uint8_t kSubDump = 0x01;

// Class 0x00: 0x70 0x02 is the version request, 0x70 0x02 0x00 the reply; 0x01 the editor info.
inline constexpr uint8_t kSubVersion = 0x70;
inline constexpr uint8_t kVersionMarker = 0x02;
inline constexpr uint8_t kVersionReplyMarker = 0x00;
inline constexpr uint8_t kSubEditorInfo = 0x01;

// Class 0x02: sub 0x02; a request adds 0x32 and the state byte, a report the values.
inline constexpr uint8_t kSubMeter = 0x02;
inline constexpr uint8_t kMeterSwitch = 0x32;
inline constexpr uint8_t kMeterOn = 0x7F;
inline constexpr uint8_t kMeterOff = 0x00;

// Class 0x03: sub and operation byte of each command.
inline constexpr uint8_t kSubStore = 0x02; // store request and operation done
inline constexpr uint8_t kStoreOperation = 0x01;
inline constexpr uint8_t kSubEffect = 0x08;
inline constexpr uint8_t kEffectAssign = 0x01;
inline constexpr uint8_t kEffectRelease = 0x02;
inline constexpr uint8_t kSubHostMode = 0x09;
inline constexpr uint8_t kHostModeOperation = 0x01;

// Store request and operation done name the store by number.
inline constexpr uint16_t kStoreNumber1 = 1;
inline constexpr uint16_t kStoreNumber2 = 2;

// Dump addresses and the chunk each carries.
namespace address {
inline constexpr uint32_t CurrentScene = 1;
inline constexpr uint32_t MorphingTable = 2;
inline constexpr uint32_t All = 3;
} // namespace address

// Effect kinds of the effect record, and the insert points of an assignment.
inline constexpr uint8_t kEffectChannelStrip = 0;
inline constexpr uint8_t kEffectGuitarAmp = 1;
inline constexpr uint8_t kInsertPre = 0;
inline constexpr uint8_t kInsertPost = 1;

// Parameter change, sub 0x01 or 0x03: id, element, value.
namespace change {
inline constexpr size_t kParamAt = 7;
inline constexpr size_t kElementAt = kParamAt + kGroup16Size;
inline constexpr size_t kValueAt = kElementAt + kGroup16Size;
inline constexpr size_t kSize = kValueAt + kGroup32Size + 1; // 19
} // namespace change

// Parameter change of one array entry, sub 0x02: id, element, index, value.
namespace indexedchange {
inline constexpr size_t kParamAt = 7;
inline constexpr size_t kElementAt = kParamAt + kGroup16Size;
inline constexpr size_t kIndexAt = kElementAt + kGroup16Size;
inline constexpr size_t kValueAt = kIndexAt + kGroup16Size;
inline constexpr size_t kSize = kValueAt + kGroup32Size + 1; // 22
} // namespace indexedchange

// Parameter request: id, element.
namespace paramrequest {
inline constexpr size_t kParamAt = 7;
inline constexpr size_t kElementAt = kParamAt + kGroup16Size;
inline constexpr size_t kSize = kElementAt + kGroup16Size + 1; // 14
} // namespace paramrequest

// Store request (16-bit number) and operation done (21-bit value) after 0x03 0x02 0x01.
namespace store {
inline constexpr size_t kOperationAt = 7;
inline constexpr size_t kNumberAt = 8;
inline constexpr size_t kSize = kNumberAt + kGroup16Size + 1; // 12
static_assert(kGroup16Size == kGroup21Size);
} // namespace store

// Dump request: 0x01 0x01 and the address (32-bit group).
namespace dumprequest {
inline constexpr size_t kAddressAt = 7;
inline constexpr size_t kSize = kAddressAt + kGroup32Size + 1; // 13
} // namespace dumprequest

// Meter request: 0x02 0x02 0x32 and the state byte. Meter report: 0x02 0x02 and 21-bit groups.
namespace meter {
inline constexpr size_t kSwitchAt = 7;
inline constexpr size_t kStateAt = 8;
inline constexpr size_t kRequestSize = 10;
inline constexpr size_t kValuesAt = 7;
constexpr size_t reportSize(size_t values)
{
    return kValuesAt + values * kGroup21Size + 1;
}
// Values in a report of `size` bytes: (bytes after the sub byte - 1) / 3.
constexpr size_t valueCount(size_t size)
{
    return size > kValuesAt ? (size - kValuesAt - 1) / kGroup21Size : 0;
}
inline constexpr uint32_t kMaxValue = (1u << 21) - 1;
} // namespace meter

// Version request: 0x00 0x70 0x02. Reply: 0x00 0x70 0x02 0x00 and three fields of 8 bytes that
// the server skips and 8 bytes of zero-padded text.
namespace version {
inline constexpr size_t kMarkerAt = 7;
inline constexpr size_t kRequestSize = 9;
inline constexpr size_t kReplyMarkerAt = 8;
inline constexpr size_t kFieldsAt = 9;
inline constexpr size_t kFieldCount = 3;
inline constexpr size_t kSkippedSize = 8;
inline constexpr size_t kTextSize = 8;
inline constexpr size_t kFieldSize = kSkippedSize + kTextSize;
inline constexpr size_t kReplySize = kFieldsAt + kFieldCount * kFieldSize + 1; // 58
} // namespace version

// Editor info: 0x00 0x01 and the text bytes, line breaks sent as 0x00.
namespace editorinfo {
inline constexpr size_t kTextAt = 7;
constexpr size_t size(size_t textLength)
{
    return kTextAt + textLength + 1;
}
} // namespace editorinfo

// Host mode: 0x03 0x09 0x01 and the mode byte.
namespace hostmode {
inline constexpr size_t kOperationAt = 7;
inline constexpr size_t kModeAt = 8;
inline constexpr size_t kSize = 10;
} // namespace hostmode

// Effect assign and release: 0x03 0x08, 0x01 or 0x02, kind byte, channel (16-bit group), and for
// an assignment the insert-point byte.
namespace effect {
inline constexpr size_t kOperationAt = 7;
inline constexpr size_t kKindAt = 8;
inline constexpr size_t kChannelAt = 9;
inline constexpr size_t kPointAt = kChannelAt + kGroup16Size;
inline constexpr size_t kAssignSize = kPointAt + 1 + 1; // 14
inline constexpr size_t kReleaseSize = kPointAt + 1;    // 13
} // namespace effect

// Bulk dump: 0xF0, manufacturer id, 0x00, model byte 1, byte count (two 7-bit bytes), model
// byte 2, 0x01 0x01, the address (32-bit group), the packed data, the checksum, 0xF7.
// The byte count C = 7 + packed size covers everything from the first 0x01 to the 0xF7 but for
// five bytes; the checksum covers everything from the first 0x01 to the last packed byte.
namespace bulk {
inline constexpr size_t kCountHighAt = 4;
inline constexpr size_t kCountLowAt = 5;
inline constexpr size_t kModel2At = 6;
inline constexpr size_t kClassAt = 7;
inline constexpr size_t kSubAt = 8;
inline constexpr size_t kAddressAt = 9;
inline constexpr size_t kDataAt = kAddressAt + kGroup32Size; // 14
inline constexpr size_t kChecksumFrom = kClassAt;
inline constexpr size_t kCountFixed = 2 + kGroup32Size; // class, sub, address
inline constexpr size_t kOverhead = kDataAt + 2;        // 16: header, address, checksum, 0xF7
// The count travels in 14 bits: 2047 groups of seven bytes at most.
inline constexpr size_t kMaxCount = 0x3FFF;
inline constexpr size_t kMaxDataSize = (kMaxCount - kCountFixed) / 8 * 7;

constexpr size_t countOf(size_t packedSize)
{
    return kCountFixed + packedSize;
}
constexpr size_t messageSize(size_t dataSize)
{
    return packedSize(dataSize) + kOverhead;
}
} // namespace bulk

} // namespace lx62::protocol::sysex
