// The classes of the extension module's factory (the service getter's id is in interfaces/).
#pragma once

#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/FUID.h"

namespace lx62::extension {

// The service class the host instantiates once as its extension ("Korvat LX62 Extension").
inline constexpr Korvat::FUID kServiceClassId{0xF1881093, 0xFF455CD5, 0x935BB782, 0x248DF002};
// The device entry of the host's device list ("Audio Hardware Setup   "); also the class id the
// extension adds to the host's device registry.
inline constexpr Korvat::FUID kDeviceClassId{0x584D6EAB, 0xC8B7C192, 0xB68CE581, 0xBCCE896A};

inline constexpr const char* kServiceClassName = "Korvat LX62 Extension";
inline constexpr const char* kServiceGetterClassName = "Zelvane Linkwell";
// Three trailing blanks: the host's menu action has the same name.
inline constexpr const char* kDeviceClassName = "Audio Hardware Setup   ";
inline constexpr const char* kServiceCategory = "Service";
inline constexpr const char* kServiceGetterCategory = "--------";
inline constexpr const char* kDeviceCategory = "Private";
inline constexpr const char* kServiceVersion = "2.1.0.0";
inline constexpr const char* kVendor = "Zelvane Corporation";

} // namespace lx62::extension
