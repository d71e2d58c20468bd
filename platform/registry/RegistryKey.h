// One key of a hive tree, its values, and the tree of a whole hive.
#pragma once

#include "platform/registry/Registry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::registry {

struct RegistryValue
{
    std::u16string name;
    DWORD type = REG_SZ;
    std::u16string text; // REG_SZ, without terminator
    uint32_t number = 0; // REG_DWORD
};

// Names keep the case they were created with and are matched without case. Subkeys are kept
// in the order of their upper-cased names, values in the order they were first set.
// Not thread-safe: owned by one HiveFile.
class RegistryKey
{
public:
    RegistryKey(uint64_t id, std::u16string name);

    uint64_t id() const { return id_; }
    const std::u16string& name() const { return name_; }

    RegistryKey* child(std::u16string_view name);
    const RegistryKey* child(std::u16string_view name) const;
    const RegistryKey* childAt(size_t index) const;
    size_t childCount() const { return children_.size(); }
    // The caller makes sure no child of that name exists.
    RegistryKey& addChild(uint64_t id, std::u16string name);
    bool removeChild(std::u16string_view name);

    const RegistryValue* value(std::u16string_view name) const;
    const std::vector<RegistryValue>& values() const { return values_; }
    // Replaces a value of the same name in place, else appends.
    void setValue(RegistryValue value);
    bool removeValue(std::u16string_view name);

    // Removes every subkey and value.
    void clear();

    template <typename Visit> void forEachChild(Visit&& visit) const
    {
        for (const auto& entry : children_)
            visit(*entry.second);
    }

    // The form names are compared in.
    static std::u16string fold(std::u16string_view name);

private:
    uint64_t id_;
    std::u16string name_;
    std::map<std::u16string, std::unique_ptr<RegistryKey>> children_;
    std::vector<RegistryValue> values_;
};

// A hive: its root key and the id the next created key gets. Ids are never reused, so a handle
// can tell its key from a later one of the same name.
struct HiveTree
{
    RegistryKey root{0, u""};
    uint64_t nextId = 1;

    RegistryKey* find(const std::vector<std::u16string>& path);
    const RegistryKey* find(const std::vector<std::u16string>& path) const;
};

} // namespace lx62::registry
