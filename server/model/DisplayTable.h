// Display tables of the device parameters: the text of each device value, in the system code page.
#pragma once

#include "protocol/ParamDescriptor.h"

#include <cstdint>

namespace lx62::server {

using namespace lx62::protocol;

struct DisplayTable
{
    const char* name;
    int32_t first; // device value of the first entry
    uint16_t count;
    const char* const* entries;
    const char* unit;
    bool appendUnit; // the unit is part of the text (the amp output only)

    // Entry of a device value, or null when the table has none.
    const char* entry(int32_t value) const
    {
        return value >= first && value - first < count ? entries[value - first] : nullptr;
    }
};

// Generated data (DisplayTables.cpp).
inline constexpr int8_t kDecimalText = -1;    // no table: the value in decimal
inline constexpr int8_t kReverbTimeText = -2; // computed from the reverb type and room size
extern const DisplayTable kDisplayTables[];
extern const int8_t kDisplayTableOfParam[kParamCount];

// The table of a parameter, or null (decimal text, reverb time, or an id above the last).
inline const DisplayTable* displayTableFor(uint16_t param)
{
    if (param >= kParamCount || kDisplayTableOfParam[param] < 0)
        return nullptr;
    return &kDisplayTables[kDisplayTableOfParam[param]];
}

} // namespace lx62::server
