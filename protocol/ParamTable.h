// The constant tables of the device memory: 177 parameter descriptors, element groups, the three
// parameter lists and the default morph data. The data lives in ParamTableData.cpp (generated).
#pragma once

#include "protocol/ParamDescriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace lx62::protocol {

inline constexpr uint16_t kChannelCount = 6;
inline constexpr uint16_t kFxUnitCount = 4;
inline constexpr uint16_t kMorphRowsPerUnit = 9;
inline constexpr size_t kMorphParamCount = 17;
inline constexpr size_t kFxUnitSize = 32;
inline constexpr size_t kMorphSystemSize = 260;
inline constexpr size_t kMorphRowSize = 26;
inline constexpr size_t kChannelSize = 19;
inline constexpr size_t kGuitarFxSize = 74;

// Generated data.
extern const ParamDescriptor kParamTable[kParamCount];
extern const ElementGroup kElementGroups[7]; // ended by id 0
extern const uint8_t kParamListMembership[kParamCount];
extern const ParamList kCurrentSceneList;
extern const ParamList kChannelFxList;
extern const ParamList kMorphingTableList;
// Default morph rows 0-8, in the column order of kMorphControlledParams.
extern const uint16_t kDefaultMorphRows[kMorphRowsPerUnit][kMorphParamCount];

// The 17 morph-controlled parameters of an FX unit; morph-row parameters 83-99 are their columns.
inline constexpr std::array<uint16_t, kMorphParamCount> kMorphControlledParams = {
    45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61, 62, 63};
inline constexpr uint16_t kFirstMorphRowParam = 83;

// Null above the last id.
const ParamDescriptor* paramDescriptor(uint16_t id);
// Null for group 0 and unknown ids. The table lists the groups in id order.
inline const ElementGroup* elementGroup(uint16_t id)
{
    constexpr uint16_t kGroupCount = 6;
    return id == 0 || id > kGroupCount ? nullptr : &kElementGroups[id - 1];
}

// Elements of a parameter: its group's count, or 1 without a group.
inline uint16_t elementCount(const ParamDescriptor& descriptor)
{
    const ElementGroup* group = elementGroup(descriptor.elementGroup);
    return group ? group->count : 1;
}

// Image offset of (element, array index), or nothing when either is out of range.
inline std::optional<size_t> valueOffset(const ParamDescriptor& descriptor, uint16_t element, uint16_t index)
{
    const ElementGroup* group = elementGroup(descriptor.elementGroup);
    if (element >= (group ? group->count : 1))
        return std::nullopt;
    size_t offset = descriptor.imageOffset;
    if (group)
        offset += size_t{element} * group->stride;
    if (descriptor.isArray()) {
        if (index >= descriptor.arrayCount())
            return std::nullopt;
        offset += size_t{index} * descriptor.width;
    }
    if (offset + descriptor.width > kImageSize)
        return std::nullopt;
    return offset;
}

// A value in the terms its range is given in: unsigned 4-byte values as unsigned numbers, and the
// byte pattern for 1-byte signed parameters whose range reaches above 127 (the morph-system id and
// name hold text bytes 0-255 but read back signed, so -56 stands for byte 200).
int64_t rangeValue(const ParamDescriptor& descriptor, int64_t value);
bool isInRange(const ParamDescriptor& descriptor, int64_t rangedValue);
int64_t clampToRange(const ParamDescriptor& descriptor, int64_t rangedValue);

bool isInList(uint16_t id, uint8_t listBit);
// A copy of a list without the given parameters (markers kept).
std::vector<ParamListEntry> listWithout(ParamList list, std::initializer_list<uint16_t> ids);

// The 260-byte block of a fresh morph system: id "0001", name "01 Basic".
const std::array<uint8_t, kMorphSystemSize>& defaultMorphSystem();

// Image offsets of the blocks that make up one FX unit.
inline constexpr size_t fxUnitOffset(uint16_t unit)
{
    return 126 + unit * kFxUnitSize;
}
inline constexpr size_t morphSystemOffset(uint16_t unit)
{
    return 364 + unit * kMorphSystemSize;
}
inline constexpr size_t morphRowsOffset(uint16_t unit)
{
    return 1404 + unit * kMorphRowsPerUnit * kMorphRowSize;
}
inline constexpr size_t kGuitarFxOffset = 271;

} // namespace lx62::protocol
