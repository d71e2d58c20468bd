#include "standins/device/DeviceImage.h"

#include "protocol/ParamIds.h"

#include <cstring>

namespace lx62::device {

using namespace lx62::protocol;

namespace {

const ParamDescriptor& descriptorOf(uint16_t param)
{
    return kParamTable[param];
}

} // namespace

int32_t clampValue(const ParamDescriptor& descriptor, int32_t value)
{
    return static_cast<int32_t>(clampToRange(descriptor, rangeValue(descriptor, value)));
}

DeviceImage::DeviceImage()
{
    for (const ParamDescriptor& descriptor : kParamTable) {
        for (uint16_t element = 0; element < elementCount(descriptor); ++element) {
            for (uint16_t index = 0; index < descriptor.arrayCount(); ++index) {
                if (const std::optional<size_t> at = valueOffset(descriptor, element, index))
                    put(descriptor, *at, descriptor.defaultValue);
            }
        }
    }
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit)
        resetFxUnit(unit);
}

std::optional<size_t> DeviceImage::offsetOf(uint16_t param, uint16_t element, uint16_t index)
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    if (!descriptor)
        return std::nullopt;
    return valueOffset(*descriptor, element, descriptor->isArray() ? index : 0);
}

int32_t DeviceImage::value(const ParamDescriptor& descriptor, size_t offset) const
{
    uint32_t bits = 0;
    for (size_t i = 0; i < descriptor.width; ++i)
        bits |= uint32_t{bytes_[offset + i]} << (8 * i);
    if (descriptor.paramKind() == ParamKind::Signed && descriptor.width < 4) {
        const uint32_t sign = 1u << (8 * descriptor.width - 1);
        bits = (bits ^ sign) - sign;
    }
    return static_cast<int32_t>(bits);
}

bool DeviceImage::put(const ParamDescriptor& descriptor, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    bool changed = false;
    for (size_t i = 0; i < descriptor.width; ++i) {
        const auto byte = static_cast<uint8_t>(bits >> (8 * i));
        changed = changed || bytes_[offset + i] != byte;
        bytes_[offset + i] = byte;
    }
    return changed;
}

int32_t DeviceImage::get(uint16_t param, uint16_t element, uint16_t index) const
{
    return value(descriptorOf(param), *offsetOf(param, element, index));
}

bool DeviceImage::set(uint16_t param, uint16_t element, int32_t value, uint16_t index)
{
    return put(descriptorOf(param), *offsetOf(param, element, index), value);
}

void DeviceImage::applyMorphRow(uint16_t unit, uint16_t row)
{
    const uint16_t rowElement = static_cast<uint16_t>(unit * kMorphRowsPerUnit + row);
    for (size_t column = 0; column < kMorphParamCount; ++column) {
        const auto rowParam = static_cast<uint16_t>(kFirstMorphRowParam + column);
        set(kMorphControlledParams[column], unit, get(rowParam, rowElement));
    }
}

void DeviceImage::resetFxUnit(uint16_t unit)
{
    for (uint16_t row = 0; row < kMorphRowsPerUnit; ++row) {
        const uint16_t rowElement = static_cast<uint16_t>(unit * kMorphRowsPerUnit + row);
        for (size_t column = 0; column < kMorphParamCount; ++column)
            set(static_cast<uint16_t>(kFirstMorphRowParam + column), rowElement,
                kDefaultMorphRows[row][column]);
    }
    const auto& system = defaultMorphSystem();
    std::memcpy(&bytes_[morphSystemOffset(unit)], system.data(), system.size());
    set(param::FxMorphValue, unit, 0);
    set(param::FxCompBypass, unit, 0);
    set(param::FxEqBypass, unit, 0);
    set(param::FxCompDrive, unit, 100);
    applyMorphRow(unit, 0);
}

void DeviceImage::resetGuitarUnit()
{
    for (uint16_t param = param::GtrFxBypass; param <= param::GtrFxDriveHidMaxOut; ++param)
        set(param, 0, descriptorOf(param).defaultValue);
}

} // namespace lx62::device
