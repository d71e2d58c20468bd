#include "platform/com/ModuleTable.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace lx62::com {

ModuleTable& ModuleTable::instance()
{
    static ModuleTable table;
    return table;
}

HRESULT ModuleTable::use(const std::string& path,
                         const std::function<HRESULT(DllGetClassObjectFunction)>& body)
{
    std::map<std::string, Module>::iterator entry;
    {
        std::lock_guard lock(mutex_);
        entry = modules_.find(path);
        if (entry == modules_.end()) {
            // A bare name would be searched for along the library path: only absolute paths load.
            if (path.empty() || path.front() != '/') {
                std::fprintf(stderr, "lx62 com: refusing to load \"%s\": not an absolute path\n",
                             path.c_str());
                return CO_E_DLLNOTFOUND;
            }
            if (::access(path.c_str(), F_OK) != 0) {
                std::fprintf(stderr, "lx62 com: module %s does not exist\n", path.c_str());
                return CO_E_DLLNOTFOUND;
            }
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* reason = ::dlerror();
                std::fprintf(stderr, "lx62 com: cannot load %s: %s\n", path.c_str(),
                             reason ? reason : "unknown error");
                return CO_E_DLLNOTFOUND;
            }
            Module module;
            module.handle = handle;
            module.getClassObject =
                reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
            module.canUnloadNow =
                reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
            if (!module.getClassObject) {
                std::fprintf(stderr, "lx62 com: %s does not export DllGetClassObject\n", path.c_str());
                ::dlclose(handle);
                return CO_E_ERRORINDLL;
            }
            entry = modules_.emplace(path, module).first;
        }
        ++entry->second.busy;
        entry->second.unusedSince.reset();
    }

    struct Done
    {
        ModuleTable& table;
        Module& module;
        ~Done()
        {
            std::lock_guard lock(table.mutex_);
            --module.busy;
        }
    } done{*this, entry->second};
    return body(entry->second.getClassObject);
}

void ModuleTable::freeUnused(std::chrono::milliseconds delay)
{
    std::vector<void*> unloaded;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (auto it = modules_.begin(); it != modules_.end();) {
            Module& module = it->second;
            if (module.busy != 0 || !module.canUnloadNow || module.canUnloadNow() != S_OK) {
                module.unusedSince.reset();
                ++it;
                continue;
            }
            if (!module.unusedSince)
                module.unusedSince = now;
            if (now - *module.unusedSince >= delay) {
                unloaded.push_back(module.handle);
                it = modules_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: the modules' destructors may call into the runtime. A module asked for
    // again meanwhile was opened anew and keeps its own reference.
    for (void* handle : unloaded)
        ::dlclose(handle);
}

} // namespace lx62::com
