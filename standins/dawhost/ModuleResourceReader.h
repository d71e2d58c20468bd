// The host's side of a module's resources: the bytes of a named resource of a loaded module,
// given the module's handle (interfaces/host/ModuleResource.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lx62::dawhost {

// `module` is the handle the module passes (the HMODULE of the platform's COM layer: any address
// inside the loaded module works too). Empty when the module is not loaded, exports no resources
// or has none of that name.
std::optional<std::vector<uint8_t>> readModuleResource(const void* module, const std::string& name);

// The UTF-16 name the extension passes, as the resource name (non-ASCII units are refused).
std::optional<std::string> resourceName(const char16_t* name);

} // namespace lx62::dawhost
