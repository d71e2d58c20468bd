// Where a plug-in's parameters live on the device: the plug-ins' own maps. A program carries the
// maps of some families only: the reverb's plug-in library and the amp's each define the
// framework's plug-in factory, so no program links both (StripAndAmpMaps.cpp, ReverbMaps.cpp).
#pragma once

#include <cstdint>
#include <map>

namespace lx62::vst3host::session {

enum class Family
{
    kPlain, // no device
    kStrip,
    kReverb,
    kAmp
};

bool carriesFamily(Family family);

// Plug-in parameter id -> device parameter (element 0 of the linked effect); `model` picks the amp.
std::map<uint32_t, uint16_t> deviceParameters(Family family, int model);

} // namespace lx62::vst3host::session
