// The second process of the activation test: creates a class by its id, calls it, releases it,
// and reports each step on stdout.
//   lx62_com_test_client <class id> [module path to check for unloading]
#include "platform/com/Com.h"
#include "platform/com/tests/TestAdder.h"
#include "platform/text/Text.h"

#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>

using lx62::com::ComPtr;

namespace {

int isLoaded(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return 0;
    ::dlclose(handle);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <class id> [module path]\n", argv[0]);
        return 2;
    }
    const char* modulePath = argc > 2 ? argv[2] : nullptr;
    CLSID clsid{};
    if (FAILED(CLSIDFromString(lx62::text::utf8ToUtf16(argv[1]).c_str(), &clsid))) {
        std::fprintf(stderr, "not a class id: %s\n", argv[1]);
        return 2;
    }

    std::printf("initialize 0x%08" PRIX32 "\n", static_cast<uint32_t>(CoInitialize(nullptr)));
    {
        ComPtr<ITestAdder> adder;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                            IID_PPV_ARGS(adder.put()));
        std::printf("create 0x%08" PRIX32 "\n", static_cast<uint32_t>(hr));
        if (SUCCEEDED(hr)) {
            int32_t sum = 0;
            if (SUCCEEDED(adder->Add(2, 40, &sum)))
                std::printf("sum %" PRId32 "\n", sum);
            LPOLESTR text = nullptr;
            if (SUCCEEDED(adder->Greeting(&text))) {
                std::printf("greeting %s\n", lx62::text::utf16ToUtf8(text).c_str());
                CoTaskMemFree(text);
            }
            if (modulePath)
                std::printf("loaded %d\n", isLoaded(modulePath));
        }
    }
    CoFreeUnusedLibrariesEx(0, 0);
    if (modulePath)
        std::printf("loaded-after-free %d\n", isLoaded(modulePath));
    CoUninitialize();
    return 0;
}
