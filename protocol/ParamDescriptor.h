// Records of the device parameter table: descriptors, element groups, list entries and constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lx62::protocol {

inline constexpr size_t kImageSize = 2340;
inline constexpr uint16_t kParamCount = 177;
inline constexpr uint16_t kLastParamId = kParamCount - 1;
inline constexpr uint16_t kAllElements = 0xFFFF;

enum class ParamKind : uint8_t
{
    Signed = 0,
    Unsigned = 1,
    BitField = 2
};

// Element group ids as the descriptors carry them.
namespace group {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t Channel = 1;
inline constexpr uint16_t FxUnit = 2;
inline constexpr uint16_t GuitarFx = 3;
inline constexpr uint16_t HeadAmp = 4;
inline constexpr uint16_t MorphRow = 5;
inline constexpr uint16_t MorphSystem = 6;
} // namespace group

// Rule selector values: a rule of the parameter's own, or a mask of rule classes.
namespace rule {
inline constexpr int32_t None = 0;
inline constexpr int32_t Own = -1;
inline constexpr int32_t StereoLink = 1; // selects no rule
inline constexpr int32_t SoloSummary = 2;
inline constexpr int32_t SampleRate = 4;
} // namespace rule

// Change sets: bits of the pending words and keys of the change words.
namespace changeset {
inline constexpr uint32_t Set3 = 0x08; // consumed by notification dispatch
inline constexpr uint32_t Set4 = 0x10;
inline constexpr uint32_t Set5 = 0x20;
inline constexpr uint32_t All = Set3 | Set4 | Set5;
} // namespace changeset

inline constexpr uint16_t kArrayBit = 0x8000;

struct ParamDescriptor
{
    uint16_t id;
    int16_t linkedId; // -1: none; else readers use that descriptor instead
    uint8_t width;    // bytes per value: 1, 2 or 4
    uint8_t kind;     // ParamKind
    uint16_t arrayWord;
    uint16_t elementGroup;
    uint16_t reserved0;
    int32_t ruleSelector;
    int32_t changeSetMask;
    int32_t blockMask;
    int32_t maximum; // for a bit field: mask of the bit numbers that exist
    int32_t minimum;
    int32_t defaultValue;
    int32_t reserved1;
    uint32_t imageOffset;
    const char* name;

    ParamKind paramKind() const { return static_cast<ParamKind>(kind); }
    bool isArray() const { return (arrayWord & kArrayBit) != 0; }
    uint16_t arrayCount() const { return isArray() ? static_cast<uint16_t>(arrayWord & 0x7FFF) : 1; }
    // Width and kind as one word (width in the low byte), as the chunk format carries them.
    uint16_t widthKindWord() const { return static_cast<uint16_t>(width | (kind << 8)); }
};

struct ElementGroup
{
    uint16_t id; // 0 ends the table
    uint16_t count;
    uint16_t stride;
    uint16_t firstOffset;
    const char* role;
};

// One entry of a parameter list: kind 1 names a parameter; a kind with bit 31 set is an
// element-count marker (count in the low 16 bits) for the parameters after it; kind 0 ends the list.
struct ParamListEntry
{
    int32_t kind;
    const ParamDescriptor* descriptor; // null for markers and the end

    static constexpr int32_t kParameter = 1;
    static constexpr uint32_t kMarkerBit = 0x80000000u;
    bool isMarker() const { return (static_cast<uint32_t>(kind) & kMarkerBit) != 0; }
    uint16_t markerCount() const { return static_cast<uint16_t>(kind & 0xFFFF); }
};

// A list without its terminating entry.
using ParamList = std::span<const ParamListEntry>;

// Bits of a parameter's list membership.
namespace listbit {
inline constexpr uint8_t CurrentScene = 1;
inline constexpr uint8_t ChannelFx = 2;
inline constexpr uint8_t MorphingTable = 4;
} // namespace listbit

} // namespace lx62::protocol
