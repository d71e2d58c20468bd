// Module handles and paths: what Windows gives DllMain and GetModuleFileNameW.
#include "platform/com/InprocServer.h"

#include "platform/text/Text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace {

// The file mapped at `address`, from the process's memory map; empty when none.
std::string mappedFile(const void* address)
{
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        int pathStart = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &start, &end,
                        &pathStart) < 2)
            continue;
        if (target < start || target >= end || pathStart <= 0)
            continue;
        std::string path = line.substr(static_cast<size_t>(pathStart));
        return !path.empty() && path.front() == '/' ? path : std::string();
    }
    return {};
}

std::string programPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 && static_cast<size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<size_t>(n))
                                                           : std::string();
}

} // namespace

namespace lx62::com {

HMODULE moduleFromAddress(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fbase)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

} // namespace lx62::com

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path;
    if (!module) {
        path = programPath();
    } else {
        Dl_info info{};
        if (::dladdr(module, &info) == 0)
            return 0;
        if (info.dli_fname && info.dli_fname[0] == '/')
            path = info.dli_fname;
        else
            path = mappedFile(module);
    }
    if (path.empty())
        return 0;
    const std::u16string text = lx62::text::utf8ToUtf16(path);
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), (size - 1) * sizeof(char16_t));
        buffer[size - 1] = 0;
        return size;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<DWORD>(text.size());
}
