// The module's resources (the skin container and the localisation table), compiled in by
// lx62_krfpack embed and found by name, as the host finds a Windows module's resources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lx62::extension {

struct ModuleResourceEntry
{
    const char* name;
    const unsigned char* bytes;
    uint32_t size;
};

extern const ModuleResourceEntry kModuleResources[];
extern const size_t kModuleResourceCount;

// The bytes of the resource `name` (letters matched without regard to case) with their size, or
// null. The bytes live as long as the module.
const unsigned char* findModuleResource(const char* name, uint32_t* size);

} // namespace lx62::extension
