// Display texts of device values and their reading back: per-parameter tables, the computed reverb
// time, and decimal numbers. Texts are 16-bit; nothing depends on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lx62::server {

class MemoryModel;

enum class TextResult
{
    Ok,
    BadParameter, // id above the last
    BadElement,   // the reverb time of an element the reverb does not have
    OutOfRange,   // value outside the parameter's range
    NoMatch,      // text that names no value
};

// Stateless; the model it reads (reverb type and room size) is guarded by its owner.
class ValueTextConverter
{
public:
    static TextResult valueToText(const MemoryModel& model, uint16_t param, uint16_t element, int32_t value,
                                  std::u16string& text);
    static TextResult textToValue(const MemoryModel& model, uint16_t param, uint16_t element,
                                  std::u16string_view text, int32_t& value);

    // A table text in the system code page as 16-bit text; "INF" and "-INF" become the infinity sign.
    static std::u16string toWideText(std::string_view narrow);
    // Reverb time of a device value for a reverb type (0 hall, 1 room, 2 plate) and room size.
    static std::string reverbTimeText(int32_t type, int32_t roomSize, int32_t value);
    // The name of a morph system: its name bytes up to the first zero, from the system code page.
    static std::u16string morphSystemName(const MemoryModel& model, uint16_t element);
};

} // namespace lx62::server
