// lx62-regsvr: registers or unregisters in-process servers in the registry stand-in.
#include "platform/com/ServerRegistration.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void printUsage(FILE* out)
{
    std::fputs("usage: lx62-regsvr [-u] MODULE...\n"
               "Calls DllRegisterServer (with -u: DllUnregisterServer) of each in-process server\n"
               "MODULE. Servers register their absolute path in the registry stand-in named by\n"
               "LX62_REGISTRY_DIR (default ${XDG_CONFIG_HOME:-~/.config}/lx62/registry).\n",
               out);
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "-u") == 0) {
        unregister = true;
        ++first;
    }
    if (first < argc && (std::strcmp(argv[first], "-h") == 0 || std::strcmp(argv[first], "--help") == 0)) {
        printUsage(stdout);
        return 0;
    }
    if (first >= argc) {
        printUsage(stderr);
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; ++i) {
        // A bare name would make dlopen search the library path; load exactly the file given.
        char path[PATH_MAX];
        if (::realpath(argv[i], path) == nullptr) {
            std::fprintf(stderr, "lx62-regsvr: %s: no such module\n", argv[i]);
            status = 1;
            continue;
        }
        const HRESULT result = unregister ? lx62::com::unregisterServer(path) : lx62::com::registerServer(path);
        if (FAILED(result)) {
            std::fprintf(stderr, "lx62-regsvr: %s: %s failed: 0x%08X\n", path,
                         unregister ? "DllUnregisterServer" : "DllRegisterServer", static_cast<unsigned>(result));
            status = 1;
        }
    }
    return status;
}
