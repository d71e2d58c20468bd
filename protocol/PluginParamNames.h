// What the LX62's plug-ins call the device parameters their knobs edit, and the unit their value
// texts carry: the names every other editor of the same parameter (the mixer's effect panels) shows.
#pragma once

#include <cstdint>

namespace lx62::protocol {

struct PluginParamName
{
    uint16_t param;
    const char* name; // as the plug-in's parameter table names it
    const char* unit; // "" when its texts carry none, or carry it themselves (the amps' "dB")
};

// The entry of a device parameter that a plug-in edits; null for one no plug-in names.
const PluginParamName* pluginParamName(uint16_t param);

} // namespace lx62::protocol
