// Accessor over one 2340-byte image of the device's parameter memory: range-checked reads and
// writes through the parameter table, change recording for notification dispatch, and the
// dependent-parameter rules that run inside every write.
#pragma once

#include "protocol/ParamDescriptor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;

// Write flags.
namespace writeflag {
inline constexpr uint32_t Clamp = 1;    // bring an out-of-range value to the nearest bound
inline constexpr uint32_t Relative = 2; // add the value to the current one
inline constexpr uint32_t Force = 4;    // record and run rules even when no byte changed
} // namespace writeflag

// Write options: which change sets a write records, and whether the dependent rules run.
namespace writeoption {
inline constexpr uint32_t RecordSet4 = 2;
inline constexpr uint32_t Notify = 4; // change sets 3 and 5
inline constexpr uint32_t All = RecordSet4 | Notify;
inline constexpr uint32_t NoRules = 8; // a value as the device holds it: its own rules have run
} // namespace writeoption

enum class ModelResult : int32_t
{
    Ok = 0,
    Unchanged = 1, // success, no byte changed and no Force
    BadParameter = -1,
    BadElement = -2,
    BadIndex = -3,
    OutOfRange = -4,
    BadAttribute = -5,
    Refused = -6, // an operation the parameter's kind does not allow
};

inline bool succeeded(ModelResult result)
{
    return static_cast<int32_t>(result) >= 0;
}

enum class Attribute : int32_t
{
    Width = 1,
    Kind = 2,
    Maximum = 3,
    Minimum = 4,
    Default = 5,
    ArrayCount = 6,
    Value = 7,
};

// No lock of its own: the owner serialises every access.
class MemoryModel
{
public:
    // Binds to a buffer of kImageSize bytes, which the caller owns; change tracking starts empty.
    explicit MemoryModel(uint8_t* image);
    MemoryModel(const MemoryModel&) = delete;
    MemoryModel& operator=(const MemoryModel&) = delete;

    uint8_t* image() { return image_; }
    const uint8_t* image() const { return image_; }

    ModelResult attribute(Attribute what, const ParamDescriptor& descriptor, uint16_t element, uint16_t index,
                          int32_t& out) const;

    // For a bit field, value carries the bit number in its upper 16 bits on entry and receives
    // 0 or 1 in its low 16 bits.
    ModelResult read(const ParamDescriptor& descriptor, uint16_t element, uint16_t index,
                     int32_t& value) const;
    ModelResult read(uint16_t param, uint16_t element, uint16_t index, int32_t& value) const;
    // The value at a known-good address (0 when the address is bad); for rules and tests.
    int32_t valueOf(uint16_t param, uint16_t element = 0, uint16_t index = 0) const;

    // One element, or every element of the group with kAllElements. `finalValue` receives the value
    // stored (after Relative and Clamp). A failed write changes nothing.
    ModelResult write(const ParamDescriptor& descriptor, uint16_t element, uint16_t index, int32_t value,
                      uint32_t flags, uint32_t options, uint32_t suppress = 0, int32_t* finalValue = nullptr);
    ModelResult write(uint16_t param, uint16_t element, uint16_t index, int32_t value, uint32_t flags,
                      uint32_t options, uint32_t suppress = 0, int32_t* finalValue = nullptr);
    // As write, then repeated on the partner element that the image links (stereo pairs and links).
    ModelResult writeWithPartners(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                                  uint32_t flags, uint32_t options, uint32_t suppress = 0,
                                  int32_t* finalValue = nullptr);

    // Returns change word 3 (the changed-block mask) and clears it.
    uint32_t takeChangedBlocks();
    // Tests and clears the pending-notification flag (change set 3) of (param, element).
    bool pendingFlag(uint16_t param, uint16_t element);
    // The change word of key 3, 4 or 5, without clearing it.
    uint32_t changeWord(int key) const;

    // For the rules and the effect-resource logic, which write the image directly: store without
    // range check, recording or rules; mark an element pending; add blocks to the change words.
    void store(uint16_t param, uint16_t element, uint16_t index, int32_t value);
    void markPending(uint16_t param, uint16_t element, uint32_t changeSets);
    void recordChangedBlocks(uint32_t blocks, uint32_t options);

    // Takes over the image bytes and change tracking of another model (a scratch copy).
    void assign(const MemoryModel& other);

private:
    ModelResult writeOne(const ParamDescriptor& descriptor, uint16_t element, uint16_t index, int32_t value,
                         uint32_t flags, uint32_t options, uint32_t suppress, int32_t* finalValue);
    // The value a write stores: Relative applied, range checked, Clamp applied.
    ModelResult formValue(const ParamDescriptor& descriptor, int32_t oldValue, int32_t value, uint32_t flags,
                          int32_t& newValue) const;
    void recordElement(const ParamDescriptor& descriptor, uint16_t element, uint32_t changeSets);
    size_t pendingIndex(uint16_t param, uint16_t element) const;

    uint8_t* image_;
    const uint16_t* pendingStart_;          // first pending word of each parameter, then the total
    std::vector<uint8_t> pending_;          // one word per (parameter, element)
    std::array<uint32_t, 3> changeWords_{}; // keys 3, 4, 5
    std::array<std::array<uint64_t, 2>, 7> groupBits_{}; // per group: keys 3 and 4, one bit per element
};

} // namespace lx62::server
