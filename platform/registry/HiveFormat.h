// The text form of one hive file.
//
//   LX62 registry hive 1
//   hive HKEY_CLASSES_ROOT
//   next-id 4
//   key 0 ""
//   key 1 "CLSID"
//   key 2 "CLSID\{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}"
//     value "" sz "Parmlink"
//     value "Count" dword 42
//   end
//
// Keys come parents first, each with its full path and its id; the values below a key line
// belong to it. Quoted texts are UTF-8 with the escapes \\ \" \n \r \t and \uXXXX (one 16-bit
// unit, for control characters and unpaired surrogates). The closing "end" line tells a
// complete file from a truncated one.
#pragma once

#include "platform/registry/RegistryKey.h"

#include <string>
#include <string_view>

namespace lx62::registry {

class HiveFormat
{
public:
    static std::string write(const HiveTree& tree, std::string_view hiveName);
    // False with a reason (naming the line) when the text is not a complete, consistent hive of
    // that name; `tree` is then unspecified.
    static bool read(std::string_view text, std::string_view hiveName, HiveTree& tree, std::string& error);

    // Longest key name and value name Windows allows, in 16-bit units.
    static constexpr size_t kMaxKeyNameLength = 255;
    static constexpr size_t kMaxValueNameLength = 16383;
};

} // namespace lx62::registry
