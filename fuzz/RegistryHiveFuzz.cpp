// Arbitrary bytes as a registry hive file: never a crash, and whatever is accepted writes back
// to text that reads the same.
#include "platform/registry/HiveFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using lx62::registry::HiveFormat;
using lx62::registry::HiveTree;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    HiveTree tree;
    std::string error;
    if (!HiveFormat::read(text, "HKEY_CLASSES_ROOT", tree, error)) {
        if (error.empty()) {
            std::fprintf(stderr, "registry_hive_fuzz: refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = HiveFormat::write(tree, "HKEY_CLASSES_ROOT");
    HiveTree again;
    if (!HiveFormat::read(written, "HKEY_CLASSES_ROOT", again, error) ||
        HiveFormat::write(again, "HKEY_CLASSES_ROOT") != written) {
        std::fprintf(stderr, "registry_hive_fuzz: written hive does not read back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
