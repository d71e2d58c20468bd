// A module's resources on Linux. A module that hands the host its resources by module handle (the
// skin container, the localisation table) exports a function of this name and type; the host finds
// it through the handle. Names are matched without regard to letter case.
#pragma once

#include <cstdint>

// The bytes of the resource `name` and their count in *size, or null (size untouched). The bytes
// stay valid while the module is loaded. Any thread.
using ModuleResourceFunction = const void* (*)(const char* name, uint32_t* size);
inline constexpr const char* kModuleResourceExport = "ModuleResource";
