#include "protocol/ParamTable.h"

#include <algorithm>
#include <cstring>

namespace lx62::protocol {

const ParamDescriptor* paramDescriptor(uint16_t id)
{
    return id < kParamCount ? &kParamTable[id] : nullptr;
}

namespace {
bool isUnsignedWord(const ParamDescriptor& d)
{
    return d.width == 4 && d.paramKind() == ParamKind::Unsigned;
}
int64_t lowerBound(const ParamDescriptor& d)
{
    return isUnsignedWord(d) ? int64_t{static_cast<uint32_t>(d.minimum)} : int64_t{d.minimum};
}
int64_t upperBound(const ParamDescriptor& d)
{
    return isUnsignedWord(d) ? int64_t{static_cast<uint32_t>(d.maximum)} : int64_t{d.maximum};
}
} // namespace

int64_t rangeValue(const ParamDescriptor& descriptor, int64_t value)
{
    if (isUnsignedWord(descriptor))
        return value < 0 && value >= INT32_MIN ? int64_t{static_cast<uint32_t>(value)} : value;
    if (descriptor.width == 1 && descriptor.paramKind() == ParamKind::Signed && descriptor.maximum > 127 &&
        value >= -128 && value < 0)
        return value + 256;
    return value;
}

bool isInRange(const ParamDescriptor& descriptor, int64_t rangedValue)
{
    return rangedValue >= lowerBound(descriptor) && rangedValue <= upperBound(descriptor);
}

int64_t clampToRange(const ParamDescriptor& descriptor, int64_t rangedValue)
{
    return std::clamp(rangedValue, lowerBound(descriptor), upperBound(descriptor));
}

bool isInList(uint16_t id, uint8_t listBit)
{
    return id < kParamCount && (kParamListMembership[id] & listBit) != 0;
}

std::vector<ParamListEntry> listWithout(ParamList list, std::initializer_list<uint16_t> ids)
{
    std::vector<ParamListEntry> result;
    result.reserve(list.size() + 1);
    for (const ParamListEntry& entry : list) {
        if (entry.descriptor && std::find(ids.begin(), ids.end(), entry.descriptor->id) != ids.end())
            continue;
        result.push_back(entry);
    }
    return result;
}

const std::array<uint8_t, kMorphSystemSize>& defaultMorphSystem()
{
    static const std::array<uint8_t, kMorphSystemSize> block = [] {
        std::array<uint8_t, kMorphSystemSize> bytes{};
        static const char kText[] = "000101 Basic"; // id "0001", then the name
        std::memcpy(bytes.data(), kText, sizeof kText);
        return bytes;
    }();
    return block;
}

} // namespace lx62::protocol
