#include "platform/com/ServerRegistration.h"

#include <dlfcn.h>

namespace lx62::com {

HRESULT callModuleExport(const char* modulePath, const char* name)
{
    if (modulePath == nullptr || name == nullptr)
        return E_POINTER;
    void* module = ::dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return CO_E_DLLNOTFOUND;
    using ExportFunction = HRESULT (*)();
    const auto function = reinterpret_cast<ExportFunction>(::dlsym(module, name));
    const HRESULT result = function != nullptr ? function() : CO_E_ERRORINDLL;
    ::dlclose(module);
    return result;
}

} // namespace lx62::com
