// The in-process server modules this copy of the runtime has loaded.
#pragma once

#include "platform/com/InprocServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lx62::com {

// Thread-safe: mutex_ guards modules_. Module code called through use() runs without it, with
// the module marked busy so that it is not unloaded meanwhile; DllCanUnloadNow runs under it
// (recursive, should the module call back into the runtime), dlclose after it.
class ModuleTable
{
public:
    static ModuleTable& instance();

    // Loads the module at `path` (once) and runs `body` with its DllGetClassObject. A class
    // factory does not keep its module loaded, so whatever is done with one belongs in `body`.
    HRESULT use(const std::string& path, const std::function<HRESULT(DllGetClassObjectFunction)>& body);
    // Unloads every module that has been found unused (not busy, DllCanUnloadNow answering S_OK)
    // by calls spanning at least `delay`; the first such call starts the module's delay.
    void freeUnused(std::chrono::milliseconds delay);

private:
    struct Module
    {
        void* handle = nullptr;
        DllGetClassObjectFunction getClassObject = nullptr;
        DllCanUnloadNowFunction canUnloadNow = nullptr;
        int busy = 0;
        // When a call first found the module unused, since when it has not been used.
        std::optional<std::chrono::steady_clock::time_point> unusedSince;
    };

    std::recursive_mutex mutex_;
    std::map<std::string, Module> modules_;
};

} // namespace lx62::com
