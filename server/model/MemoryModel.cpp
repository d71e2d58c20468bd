#include "server/model/MemoryModel.h"

#include "server/model/DependentRules.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <algorithm>
#include <cstring>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

// Start of each parameter's run of pending words in the flat array, and the total.
struct PendingLayout
{
    std::array<uint16_t, kParamCount + 1> start{};
};

const PendingLayout& pendingLayout()
{
    static const PendingLayout layout = [] {
        PendingLayout result;
        uint16_t next = 0;
        for (uint16_t id = 0; id < kParamCount; ++id) {
            result.start[id] = next;
            next = static_cast<uint16_t>(next + elementCount(kParamTable[id]));
        }
        result.start[kParamCount] = next;
        return result;
    }();
    return layout;
}

uint32_t loadRaw(const uint8_t* bytes, uint8_t width)
{
    switch (width) {
    case 1:
        return bytes[0];
    case 2:
        return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8));
    default:
        return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
               (uint32_t{bytes[3]} << 24);
    }
}

// Kind 0 sign-extends 1- and 2-byte values, kind 1 zero-extends; 4 bytes are taken unchanged.
int32_t extend(uint32_t raw, const ParamDescriptor& d)
{
    const bool isSigned = d.paramKind() == ParamKind::Signed;
    switch (d.width) {
    case 1:
        return isSigned ? int32_t{static_cast<int8_t>(raw)} : static_cast<int32_t>(raw);
    case 2:
        return isSigned ? int32_t{static_cast<int16_t>(raw)} : static_cast<int32_t>(raw);
    default:
        return static_cast<int32_t>(raw);
    }
}

int32_t loadField(const uint8_t* bytes, const ParamDescriptor& d)
{
    return extend(loadRaw(bytes, d.width), d);
}

uint32_t widthMask(uint8_t width)
{
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

void storeField(uint8_t* bytes, uint8_t width, int32_t value)
{
    const auto raw = static_cast<uint32_t>(value);
    for (uint8_t i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
}

// A bit field names its bit in the upper 16 bits of the value; the bit must exist in the mask.
bool bitPosition(const ParamDescriptor& d, int32_t value, size_t& byte, uint8_t& mask)
{
    const uint32_t bit = static_cast<uint32_t>(value) >> 16;
    if (bit >= d.width * 8u || bit >= 32 || (static_cast<uint32_t>(d.maximum) & (1u << bit)) == 0)
        return false;
    byte = d.width - (bit >> 3) - 1;
    mask = static_cast<uint8_t>(1u << (bit & 7));
    return true;
}

ModelResult addressError(const ParamDescriptor& d, uint16_t element)
{
    return element >= elementCount(d) ? ModelResult::BadElement : ModelResult::BadIndex;
}

} // namespace

MemoryModel::MemoryModel(uint8_t* image)
    : image_(image), pendingStart_(pendingLayout().start.data()), pending_(pendingStart_[kParamCount], 0)
{
}

ModelResult MemoryModel::attribute(Attribute what, const ParamDescriptor& descriptor, uint16_t element,
                                   uint16_t index, int32_t& out) const
{
    switch (what) {
    case Attribute::Width:
        out = descriptor.width;
        return ModelResult::Ok;
    case Attribute::Kind:
        out = descriptor.kind;
        return ModelResult::Ok;
    case Attribute::Maximum:
        out = descriptor.maximum;
        return ModelResult::Ok;
    case Attribute::Minimum:
        out = descriptor.minimum;
        return ModelResult::Ok;
    case Attribute::Default:
        out = descriptor.defaultValue;
        return ModelResult::Ok;
    case Attribute::ArrayCount:
        out = descriptor.arrayCount();
        return ModelResult::Ok;
    case Attribute::Value:
        return read(descriptor, element, index, out);
    }
    return ModelResult::BadAttribute;
}

ModelResult MemoryModel::read(const ParamDescriptor& descriptor, uint16_t element, uint16_t index,
                              int32_t& value) const
{
    const auto offset = valueOffset(descriptor, element, index);
    if (!offset)
        return addressError(descriptor, element);
    const uint8_t* bytes = image_ + *offset;
    switch (descriptor.paramKind()) {
    case ParamKind::Signed:
    case ParamKind::Unsigned:
        value = loadField(bytes, descriptor);
        return ModelResult::Ok;
    case ParamKind::BitField: {
        size_t byte = 0;
        uint8_t mask = 0;
        if (!bitPosition(descriptor, value, byte, mask))
            return ModelResult::OutOfRange;
        value = static_cast<int32_t>((static_cast<uint32_t>(value) & 0xFFFF0000u) |
                                     ((bytes[byte] & mask) ? 1u : 0u));
        return ModelResult::Ok;
    }
    }
    return ModelResult::Refused;
}

ModelResult MemoryModel::read(uint16_t param, uint16_t element, uint16_t index, int32_t& value) const
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    return descriptor ? read(*descriptor, element, index, value) : ModelResult::BadParameter;
}

int32_t MemoryModel::valueOf(uint16_t param, uint16_t element, uint16_t index) const
{
    int32_t value = 0;
    return succeeded(read(param, element, index, value)) ? value : 0;
}

ModelResult MemoryModel::formValue(const ParamDescriptor& d, int32_t old, int32_t value, uint32_t flags,
                                   int32_t& newValue) const
{
    int64_t ranged;
    if (d.width == 4 && d.paramKind() == ParamKind::Unsigned && (flags & writeflag::Relative)) {
        ranged = std::clamp<int64_t>(int64_t{static_cast<uint32_t>(old)} + value, 0, UINT32_MAX);
    } else {
        ranged = rangeValue(d, (flags & writeflag::Relative) ? int64_t{old} + value : int64_t{value});
    }
    if (!isInRange(d, ranged)) {
        if (!(flags & writeflag::Clamp))
            return ModelResult::OutOfRange;
        ranged = clampToRange(d, ranged);
    }
    newValue = static_cast<int32_t>(static_cast<uint32_t>(ranged));
    return ModelResult::Ok;
}

ModelResult MemoryModel::writeOne(const ParamDescriptor& d, uint16_t element, uint16_t index, int32_t value,
                                  uint32_t flags, uint32_t options, uint32_t suppress, int32_t* finalValue)
{
    const auto offset = valueOffset(d, element, index);
    if (!offset)
        return addressError(d, element);
    uint8_t* bytes = image_ + *offset;
    const uint32_t oldRaw = loadRaw(bytes, d.width);
    const int32_t oldValue = extend(oldRaw, d);
    int32_t newValue = 0;
    bool changed = false;

    if (d.paramKind() == ParamKind::BitField) {
        size_t byte = 0;
        uint8_t mask = 0;
        if ((flags & writeflag::Relative) || !bitPosition(d, value, byte, mask))
            return ModelResult::Refused;
        const uint8_t before = bytes[byte];
        bytes[byte] = (value & 0xFFFF) == 1 ? static_cast<uint8_t>(before | mask)
                                            : static_cast<uint8_t>(before & ~mask);
        changed = bytes[byte] != before;
        newValue = value;
    } else {
        const ModelResult formed = formValue(d, oldValue, value, flags, newValue);
        if (!succeeded(formed))
            return formed;
        const uint32_t newRaw = static_cast<uint32_t>(newValue) & widthMask(d.width);
        changed = newRaw != oldRaw;
        if (changed)
            storeField(bytes, d.width, newValue);
        newValue = extend(newRaw, d);
    }
    if (finalValue)
        *finalValue = newValue;
    if (!changed && !(flags & writeflag::Force))
        return ModelResult::Unchanged;

    uint32_t sets = static_cast<uint32_t>(d.changeSetMask) & ~suppress;
    if (!(options & writeoption::RecordSet4))
        sets &= ~changeset::Set4;
    if (!(options & writeoption::Notify))
        sets &= ~(changeset::Set3 | changeset::Set5);
    recordElement(d, element, sets);

    const RuleOutcome rules =
        (options & writeoption::NoRules)
            ? RuleOutcome{}
            : DependentRules::run(*this, RuleInput{flags, element, &d, oldValue, newValue, index, suppress});
    recordChangedBlocks(static_cast<uint32_t>(d.blockMask) | rules.blocks, options);
    return ModelResult::Ok;
}

ModelResult MemoryModel::write(const ParamDescriptor& descriptor, uint16_t element, uint16_t index,
                               int32_t value, uint32_t flags, uint32_t options, uint32_t suppress,
                               int32_t* finalValue)
{
    if (element != kAllElements)
        return writeOne(descriptor, element, index, value, flags, options, suppress, finalValue);

    // Every element: check them all first so that a refused value leaves the image untouched.
    const uint16_t count = elementCount(descriptor);
    for (uint16_t e = 0; e < count; ++e) {
        const auto offset = valueOffset(descriptor, e, index);
        if (!offset)
            return addressError(descriptor, e);
        int32_t formed = 0;
        if (descriptor.paramKind() != ParamKind::BitField) {
            const ModelResult result =
                formValue(descriptor, loadField(image_ + *offset, descriptor), value, flags, formed);
            if (!succeeded(result))
                return result;
        }
    }
    ModelResult overall = ModelResult::Unchanged;
    for (uint16_t e = 0; e < count; ++e) {
        const ModelResult result =
            writeOne(descriptor, e, index, value, flags, options, suppress, finalValue);
        if (!succeeded(result))
            return result;
        if (result == ModelResult::Ok)
            overall = ModelResult::Ok;
    }
    return overall;
}

ModelResult MemoryModel::write(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                               uint32_t flags, uint32_t options, uint32_t suppress, int32_t* finalValue)
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    if (!descriptor)
        return ModelResult::BadParameter;
    return write(*descriptor, element, index, value, flags, options, suppress, finalValue);
}

ModelResult MemoryModel::writeWithPartners(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                                           uint32_t flags, uint32_t options, uint32_t suppress,
                                           int32_t* finalValue)
{
    const ParamDescriptor* d = paramDescriptor(param);
    if (!d)
        return ModelResult::BadParameter;
    int32_t stored = 0;
    const ModelResult result = write(*d, element, index, value, flags, options, suppress, &stored);
    if (finalValue)
        *finalValue = stored;
    if (!succeeded(result) || element == kAllElements)
        return result;

    int partner = -1;
    switch (d->elementGroup) {
    case group::Channel:
        // Pair and fader link drive their own rules; phase, pans and the insert patches stay per
        // channel (each channel of a pair has its own FX unit).
        if (param == param::ChPairOnf || param == param::ChFaderLinkOnf || param == param::ChPhaseOnf ||
            param == param::ChSendMixBus1Pan || param == param::ChSendMixBus2Pan ||
            param == param::ChFxInsPrePatch || param == param::ChFxInsPostPatch ||
            param == param::ChGtrFxInsPrePatch || param == param::ChGtrFxInsPostPatch)
            break;
        if (valueOf(param::ChPairOnf, element) == 0)
            break;
        if ((param == param::ChSendMixBus1Level || param == param::ChSendMixBus2Level) &&
            valueOf(param::ChFaderLinkOnf, element) == 0)
            break;
        partner = element ^ 1;
        break;
    case group::FxUnit:
    case group::MorphSystem:
        if (valueOf(param::FxStereoLinkOnf, element) != 0)
            partner = element ^ 1;
        break;
    case group::MorphRow: {
        const uint16_t unit = element / kMorphRowsPerUnit;
        if (valueOf(param::FxStereoLinkOnf, unit) != 0)
            partner = (unit % 2 == 0) ? element + kMorphRowsPerUnit : element - kMorphRowsPerUnit;
        break;
    }
    default:
        break;
    }
    if (partner >= 0) {
        write(*d, static_cast<uint16_t>(partner), index, stored, flags & ~writeflag::Relative, options,
              suppress | changeset::Set5);
    }
    return result;
}

uint32_t MemoryModel::takeChangedBlocks()
{
    const uint32_t blocks = changeWords_[0];
    changeWords_[0] = 0;
    return blocks;
}

bool MemoryModel::pendingFlag(uint16_t param, uint16_t element)
{
    if (param >= kParamCount || element >= pendingStart_[param + 1] - pendingStart_[param])
        return false;
    uint8_t& word = pending_[pendingIndex(param, element)];
    const bool set = (word & changeset::Set3) != 0;
    word = static_cast<uint8_t>(word & ~changeset::Set3);
    return set;
}

uint32_t MemoryModel::changeWord(int key) const
{
    return key >= 3 && key <= 5 ? changeWords_[key - 3] : 0;
}

void MemoryModel::store(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    const ParamDescriptor* d = paramDescriptor(param);
    if (!d)
        return;
    if (const auto offset = valueOffset(*d, element, index))
        storeField(image_ + *offset, d->width, value);
}

void MemoryModel::markPending(uint16_t param, uint16_t element, uint32_t changeSets)
{
    if (param >= kParamCount || element >= elementCount(kParamTable[param]))
        return;
    recordElement(kParamTable[param], element, changeSets);
}

void MemoryModel::recordChangedBlocks(uint32_t blocks, uint32_t options)
{
    if (options & writeoption::RecordSet4)
        changeWords_[1] |= blocks;
    if (options & writeoption::Notify) {
        changeWords_[0] |= blocks;
        changeWords_[2] |= blocks;
    }
}

void MemoryModel::assign(const MemoryModel& other)
{
    if (&other == this)
        return;
    std::memcpy(image_, other.image_, kImageSize);
    pending_ = other.pending_;
    changeWords_ = other.changeWords_;
    groupBits_ = other.groupBits_;
}

void MemoryModel::recordElement(const ParamDescriptor& d, uint16_t element, uint32_t changeSets)
{
    if (d.id >= kParamCount || element >= elementCount(kParamTable[d.id]))
        return;
    if (d.elementGroup != group::None && d.elementGroup < groupBits_.size() && element < 64) {
        groupBits_[d.elementGroup][0] |= uint64_t{1} << element;
        groupBits_[d.elementGroup][1] |= uint64_t{1} << element;
    }
    pending_[pendingIndex(d.id, element)] |= static_cast<uint8_t>(changeSets);
}

size_t MemoryModel::pendingIndex(uint16_t param, uint16_t element) const
{
    return size_t{pendingStart_[param]} + element;
}

} // namespace lx62::server
