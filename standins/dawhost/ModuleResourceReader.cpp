#include "standins/dawhost/ModuleResourceReader.h"

#include "interfaces/host/ModuleResource.h"

#include <dlfcn.h>

namespace lx62::dawhost {

namespace {

// The export of the module that holds `module`: looked up in that module's file, and in the
// program itself when the module is the program.
ModuleResourceFunction findExport(const void* module)
{
    Dl_info info{};
    if (!module || dladdr(module, &info) == 0 || !info.dli_fbase) {
        return nullptr;
    }
    void* handles[2] = {info.dli_fname ? dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD) : nullptr,
                        dlopen(nullptr, RTLD_LAZY)};
    ModuleResourceFunction found = nullptr;
    for (void* handle : handles) {
        if (!handle) {
            continue;
        }
        void* symbol = found ? nullptr : dlsym(handle, kModuleResourceExport);
        Dl_info where{};
        // Only the export of that very module counts, not one another module answers by name.
        if (symbol && dladdr(symbol, &where) != 0 && where.dli_fbase == info.dli_fbase) {
            found = reinterpret_cast<ModuleResourceFunction>(symbol);
        }
        dlclose(handle);
    }
    return found;
}

} // namespace

std::optional<std::vector<uint8_t>> readModuleResource(const void* module, const std::string& name)
{
    ModuleResourceFunction resource = findExport(module);
    if (!resource) {
        return std::nullopt;
    }
    uint32_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(resource(name.c_str(), &size));
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::optional<std::string> resourceName(const char16_t* name)
{
    if (!name || !*name) {
        return std::nullopt;
    }
    std::string text;
    for (const char16_t* p = name; *p; ++p) {
        if (*p >= 0x80) {
            return std::nullopt;
        }
        text.push_back(static_cast<char>(*p));
    }
    return text;
}

} // namespace lx62::dawhost
