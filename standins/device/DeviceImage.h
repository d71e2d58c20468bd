// The device's parameter memory as plain bytes: 2340 bytes, values little-endian, addressed through
// the protocol's parameter table. No rules here: DeviceMemory decides what a store does.
#pragma once

#include "protocol/ParamTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lx62::device {

class DeviceImage
{
public:
    using Bytes = std::array<uint8_t, protocol::kImageSize>;

    // The memory of a device fresh from the factory: every value at its default, each FX unit's
    // morph table and morph system at theirs, and each unit's morph-controlled settings at its
    // morph position 0.
    DeviceImage();

    // Where (param, element, index) lives; nothing for a parameter, element or array entry the
    // device does not have. The index is not looked at for a parameter that is no array.
    static std::optional<size_t> offsetOf(uint16_t param, uint16_t element, uint16_t index);

    // The value at an offset as the descriptor reads it: signed kinds sign-extended.
    int32_t value(const protocol::ParamDescriptor& descriptor, size_t offset) const;
    // The low `width` bytes of the value. True when a byte changed.
    bool put(const protocol::ParamDescriptor& descriptor, size_t offset, int32_t value);

    // By id, for the device's own rules; the parameter and element must exist.
    int32_t get(uint16_t param, uint16_t element, uint16_t index = 0) const;
    bool set(uint16_t param, uint16_t element, int32_t value, uint16_t index = 0);

    // An FX unit back to its factory settings: default morph table and morph system, morph
    // position 0, bypasses off, drive 100, the morph-controlled settings of morph row 0. Its
    // stereo link is kept.
    void resetFxUnit(uint16_t unit);
    // Every guitar-amp setting back to its default.
    void resetGuitarUnit();
    // Sets the unit's 17 morph-controlled settings from its morph row `row`.
    void applyMorphRow(uint16_t unit, uint16_t row);

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

private:
    Bytes bytes_{};
};

// A value brought into the parameter's range, in the terms the image stores it.
int32_t clampValue(const protocol::ParamDescriptor& descriptor, int32_t value);

} // namespace lx62::device
