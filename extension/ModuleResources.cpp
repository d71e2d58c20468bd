#include "extension/ModuleResourceTable.h"

namespace lx62::extension {

namespace {

// ASCII letters only: the names are fixed and the process's locale has no say.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (upper(*a) != upper(*b)) {
            return false;
        }
    }
    return *a == *b;
}

} // namespace

const unsigned char* findModuleResource(const char* name, uint32_t* size)
{
    if (!name) {
        return nullptr;
    }
    for (size_t i = 0; i < kModuleResourceCount; ++i) {
        if (sameName(kModuleResources[i].name, name)) {
            if (size) {
                *size = kModuleResources[i].size;
            }
            return kModuleResources[i].bytes;
        }
    }
    return nullptr;
}

} // namespace lx62::extension

// The module's export of its resources (interfaces/host/ModuleResource.h).
extern "C" __attribute__((visibility("default"))) const void* ModuleResource(const char* name, uint32_t* size)
{
    return lx62::extension::findModuleResource(name, size);
}
