// Decodes one received system-exclusive message (0xF0 up to and including its 0xF7) into what the
// receive path applies. Anything malformed, foreign or not applied decodes to std::monostate.
#pragma once

#include "protocol/SysExCodec.h"
#include "protocol/SysExMessages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lx62::server::sysex {

// Up to three narrow texts of at most 8 characters (Boot, Main, Sub); empty where the reply was
// too short. The receive path widens them ("INF" and "-INF" become the infinity sign).
struct VersionReply
{
    std::array<std::optional<std::string>, 3> texts;
};

// A parameter change reported by the device. flags is 4 (Force) for sub 0x03, else 0.
struct ParamReport
{
    uint16_t paramId = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    int32_t value = 0;
    uint16_t flags = 0;
};

// The Force flag of a write, for sub 0x03.
inline constexpr uint16_t kForceFlag = 4;

// The readings stay in the message they came in (checked whole), so that a meter message is read
// without an allocation: valid while the message is.
struct MeterReport
{
    std::span<const uint8_t> groups; // `count` groups of kGroup21Size bytes
    size_t count = 0;

    // 21-bit readings.
    int32_t value(size_t i) const
    {
        return static_cast<int32_t>(protocol::sysex::decodeGroup21(&groups[i * protocol::sysex::kGroup21Size]));
    }
    std::vector<int32_t> values() const;
};

struct OperationDone
{
    uint32_t result = 0; // 21 bits
};

// A bulk dump whose length and checksum were right; the data is unpacked. The receive path applies
// address 1 (a "CurrentScene" chunk) and 3 (an "All" chunk) only.
using BulkDump = protocol::sysex::BulkDump;

using ReceivedMessage =
    std::variant<std::monostate, VersionReply, ParamReport, MeterReport, OperationDone, BulkDump>;

// Pure function: any thread.
ReceivedMessage decodeMessage(const uint8_t* message, size_t length);

} // namespace lx62::server::sysex
