// The process's view of the registry: open key handles and the three hive files.
#pragma once

#include "platform/registry/HiveFile.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace lx62::registry {

// Thread-safe: every public function holds mutex_ for its whole run, file access included.
class RegistryStore
{
public:
    static RegistryStore& instance();

    // Opens `subKey` below `parent`; with `create` missing levels are made (needs
    // KEY_CREATE_SUB_KEY on `parent`), and `created` tells whether the last level is new.
    LONG openKey(HKEY parent, const char16_t* subKey, REGSAM desired, bool create, HKEY& result,
                 bool& created);
    LONG closeKey(HKEY key);

    LONG queryValue(HKEY key, const char16_t* name, RegistryValue& value);
    LONG setValue(HKEY key, RegistryValue value);
    LONG deleteValue(HKEY key, const char16_t* name);
    LONG enumKey(HKEY key, DWORD index, std::u16string& name);
    LONG enumValue(HKEY key, DWORD index, RegistryValue& value);
    LONG deleteKey(HKEY key, const char16_t* subKey);
    LONG deleteTree(HKEY key, const char16_t* subKey);

private:
    RegistryStore();

    // What a handle stands for: a key of one hive by path, told apart from later keys of the
    // same path by its id.
    struct OpenKey
    {
        size_t hive = 0;
        std::vector<std::u16string> path;
        uint64_t id = 0;
        REGSAM access = 0;
    };

    LONG resolve(HKEY key, OpenKey& open) const;
    // The key `open` stands for in `tree`, or null when it was deleted.
    static const RegistryKey* locate(const HiveTree& tree, const OpenKey& open);
    static RegistryKey* locate(HiveTree& tree, const OpenKey& open);
    LONG readKey(const OpenKey& open, REGSAM needed, const RegistryKey*& key);
    LONG changeKey(const OpenKey& open, REGSAM needed,
                   const std::function<LONG(HiveTree&, RegistryKey&, bool&)>& change);
    HKEY addHandle(OpenKey open);

    std::mutex mutex_;
    std::array<HiveFile, 3> hives_;
    std::unordered_map<uintptr_t, OpenKey> handles_;
    uintptr_t nextHandle_ = 0x1000;
};

} // namespace lx62::registry
