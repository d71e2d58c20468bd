#include "platform/registry/RegistryStore.h"

#include "platform/registry/HiveFormat.h"

#include <iterator>

namespace lx62::registry {

namespace {

constexpr uintptr_t kFirstPredefined = 0x80000000u;
// Index in hives_ of each predefined handle, in handle order.
constexpr const char* kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr size_t kMaxDepth = 512;
constexpr REGSAM kSpecificRights = 0x003F;

REGSAM effectiveAccess(REGSAM desired)
{
    REGSAM access = desired & kSpecificRights;
    if (desired & GENERIC_READ)
        access |= KEY_READ & kSpecificRights;
    if (desired & GENERIC_WRITE)
        access |= KEY_WRITE & kSpecificRights;
    if (desired & (GENERIC_ALL | MAXIMUM_ALLOWED))
        access |= KEY_ALL_ACCESS & kSpecificRights;
    return access;
}

// Splits a subkey path; null and empty name the key itself, one trailing backslash is allowed.
LONG splitSubKey(const char16_t* subKey, std::vector<std::u16string>& parts)
{
    parts.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    if (*subKey == u'\\')
        return ERROR_BAD_PATHNAME;
    std::u16string part;
    for (const char16_t* c = subKey;; ++c) {
        if (*c == u'\\' || *c == 0) {
            if (part.empty()) {
                if (*c == 0 && c[-1] == u'\\')
                    break;
                return ERROR_BAD_PATHNAME;
            }
            if (part.size() > HiveFormat::kMaxKeyNameLength)
                return ERROR_INVALID_PARAMETER;
            parts.push_back(std::move(part));
            part.clear();
            if (*c == 0)
                break;
        } else {
            part += *c;
        }
    }
    return parts.size() > kMaxDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

std::vector<std::u16string> joined(const std::vector<std::u16string>& base,
                                   const std::vector<std::u16string>& more)
{
    std::vector<std::u16string> path = base;
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

std::u16string valueName(const char16_t* name)
{
    return name ? std::u16string(name) : std::u16string();
}

bool sameValue(const RegistryValue& a, const RegistryValue& b)
{
    return a.type == b.type && (a.type == REG_DWORD ? a.number == b.number : a.text == b.text);
}

} // namespace

RegistryStore& RegistryStore::instance()
{
    static RegistryStore store;
    return store;
}

RegistryStore::RegistryStore()
    : hives_{HiveFile(kHiveNames[0]), HiveFile(kHiveNames[1]), HiveFile(kHiveNames[2])}
{
}

LONG RegistryStore::resolve(HKEY key, OpenKey& open) const
{
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstPredefined && value < kFirstPredefined + std::size(kHiveNames)) {
        open = OpenKey{value - kFirstPredefined, {}, 0, KEY_ALL_ACCESS & kSpecificRights};
        return ERROR_SUCCESS;
    }
    const auto it = handles_.find(value);
    if (it == handles_.end())
        return ERROR_INVALID_HANDLE;
    open = it->second;
    return ERROR_SUCCESS;
}

const RegistryKey* RegistryStore::locate(const HiveTree& tree, const OpenKey& open)
{
    const RegistryKey* key = tree.find(open.path);
    return key && key->id() == open.id ? key : nullptr;
}

RegistryKey* RegistryStore::locate(HiveTree& tree, const OpenKey& open)
{
    RegistryKey* key = tree.find(open.path);
    return key && key->id() == open.id ? key : nullptr;
}

HKEY RegistryStore::addHandle(OpenKey open)
{
    nextHandle_ += 8;
    if (nextHandle_ >= kFirstPredefined && nextHandle_ < kFirstPredefined + 8)
        nextHandle_ += 8;
    handles_[nextHandle_] = std::move(open);
    return reinterpret_cast<HKEY>(nextHandle_);
}

LONG RegistryStore::readKey(const OpenKey& open, REGSAM needed, const RegistryKey*& key)
{
    if ((open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    LONG error = ERROR_SUCCESS;
    const HiveTree* tree = hives_[open.hive].read(directory(), error);
    if (!tree)
        return error;
    key = locate(*tree, open);
    return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG RegistryStore::changeKey(const OpenKey& open, REGSAM needed,
                              const std::function<LONG(HiveTree&, RegistryKey&, bool&)>& change)
{
    if ((open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return hives_[open.hive].modify(directory(), [&](HiveTree& tree, bool& changed) {
        RegistryKey* key = locate(tree, open);
        return key ? change(tree, *key, changed) : ERROR_KEY_DELETED;
    });
}

LONG RegistryStore::openKey(HKEY parent, const char16_t* subKey, REGSAM desired, bool create, HKEY& result,
                            bool& created)
{
    std::lock_guard lock(mutex_);
    created = false;
    OpenKey base;
    LONG rc = resolve(parent, base);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::vector<std::u16string> parts;
    rc = splitSubKey(subKey, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (base.path.size() + parts.size() > kMaxDepth)
        return ERROR_INVALID_PARAMETER;

    OpenKey target{base.hive, joined(base.path, parts), 0, effectiveAccess(desired)};
    const HiveTree* tree = hives_[base.hive].read(directory(), rc);
    if (!tree)
        return rc;
    if (!locate(*tree, base))
        return ERROR_KEY_DELETED;
    if (const RegistryKey* existing = tree->find(target.path)) {
        target.id = existing->id();
        result = addHandle(std::move(target));
        return ERROR_SUCCESS;
    }
    if (!create)
        return ERROR_FILE_NOT_FOUND;

    rc = changeKey(base, KEY_CREATE_SUB_KEY, [&](HiveTree& hive, RegistryKey& key, bool& changed) {
        RegistryKey* level = &key;
        for (const auto& name : parts) {
            RegistryKey* next = level->child(name);
            if (!next) {
                next = &level->addChild(hive.nextId++, name);
                changed = true;
            }
            level = next;
        }
        target.id = level->id();
        // Another process may have made it since it was looked up.
        created = changed;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS)
        return rc;
    result = addHandle(std::move(target));
    return ERROR_SUCCESS;
}

LONG RegistryStore::closeKey(HKEY key)
{
    std::lock_guard lock(mutex_);
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstPredefined && value < kFirstPredefined + std::size(kHiveNames))
        return ERROR_SUCCESS;
    return handles_.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegistryStore::queryValue(HKEY key, const char16_t* name, RegistryValue& value)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    LONG rc = resolve(key, open);
    const RegistryKey* found = nullptr;
    if (rc == ERROR_SUCCESS)
        rc = readKey(open, KEY_QUERY_VALUE, found);
    if (rc != ERROR_SUCCESS)
        return rc;
    const RegistryValue* stored = found->value(valueName(name));
    if (!stored)
        return ERROR_FILE_NOT_FOUND;
    value = *stored;
    return ERROR_SUCCESS;
}

LONG RegistryStore::setValue(HKEY key, RegistryValue value)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    const LONG rc = resolve(key, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    return changeKey(open, KEY_SET_VALUE, [&](HiveTree&, RegistryKey& target, bool& changed) {
        const RegistryValue* existing = target.value(value.name);
        if (!existing || !sameValue(*existing, value)) {
            target.setValue(std::move(value));
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::deleteValue(HKEY key, const char16_t* name)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    const LONG rc = resolve(key, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    return changeKey(open, KEY_SET_VALUE, [&](HiveTree&, RegistryKey& target, bool& changed) {
        changed = target.removeValue(valueName(name));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegistryStore::enumKey(HKEY key, DWORD index, std::u16string& name)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    LONG rc = resolve(key, open);
    const RegistryKey* found = nullptr;
    if (rc == ERROR_SUCCESS)
        rc = readKey(open, KEY_ENUMERATE_SUB_KEYS, found);
    if (rc != ERROR_SUCCESS)
        return rc;
    const RegistryKey* child = found->childAt(index);
    if (!child)
        return ERROR_NO_MORE_ITEMS;
    name = child->name();
    return ERROR_SUCCESS;
}

LONG RegistryStore::enumValue(HKEY key, DWORD index, RegistryValue& value)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    LONG rc = resolve(key, open);
    const RegistryKey* found = nullptr;
    if (rc == ERROR_SUCCESS)
        rc = readKey(open, KEY_QUERY_VALUE, found);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (index >= found->values().size())
        return ERROR_NO_MORE_ITEMS;
    value = found->values()[index];
    return ERROR_SUCCESS;
}

LONG RegistryStore::deleteKey(HKEY key, const char16_t* subKey)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    LONG rc = resolve(key, open);
    std::vector<std::u16string> parts;
    if (rc == ERROR_SUCCESS)
        rc = splitSubKey(subKey, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Deleting needs no right on the handle it is named through.
    return changeKey(open, 0, [&](HiveTree& tree, RegistryKey&, bool& changed) {
        std::vector<std::u16string> path = joined(open.path, parts);
        if (path.empty())
            return ERROR_ACCESS_DENIED;
        const std::u16string name = path.back();
        path.pop_back();
        RegistryKey* parent = tree.find(path);
        const RegistryKey* target = parent ? parent->child(name) : nullptr;
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (target->childCount() != 0)
            return ERROR_ACCESS_DENIED;
        changed = parent->removeChild(name);
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::deleteTree(HKEY key, const char16_t* subKey)
{
    std::lock_guard lock(mutex_);
    OpenKey open;
    LONG rc = resolve(key, open);
    std::vector<std::u16string> parts;
    if (rc == ERROR_SUCCESS)
        rc = splitSubKey(subKey, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    return changeKey(open, 0, [&](HiveTree& tree, RegistryKey& base, bool& changed) {
        if (parts.empty()) {
            changed = base.childCount() != 0 || !base.values().empty();
            base.clear();
            return ERROR_SUCCESS;
        }
        std::vector<std::u16string> path = joined(open.path, parts);
        const std::u16string name = path.back();
        path.pop_back();
        RegistryKey* parent = tree.find(path);
        if (!parent || !parent->removeChild(name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace lx62::registry
