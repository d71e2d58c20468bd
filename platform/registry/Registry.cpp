// The Windows-shaped functions: argument checks and the buffer protocols, over RegistryStore.
#include "platform/registry/Registry.h"

#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryStore.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <pwd.h>
#include <unistd.h>
#include <vector>

using lx62::registry::HiveFormat;
using lx62::registry::RegistryStore;
using lx62::registry::RegistryValue;

namespace {

// No exception leaves the registry functions: their callers are C-style code.
template <typename Body> LONG guarded(Body&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_INVALID_PARAMETER;
    }
}

// The bytes a value reads back as: strings with one terminator.
std::vector<BYTE> valueBytes(const RegistryValue& value)
{
    if (value.type == REG_DWORD) {
        std::vector<BYTE> bytes(sizeof value.number);
        std::memcpy(bytes.data(), &value.number, sizeof value.number);
        return bytes;
    }
    std::vector<BYTE> bytes((value.text.size() + 1) * sizeof(char16_t), 0);
    std::memcpy(bytes.data(), value.text.data(), value.text.size() * sizeof(char16_t));
    return bytes;
}

// Windows' size protocol for a data buffer; `data` non-null needs `size`.
LONG copyData(const RegistryValue& value, BYTE* data, DWORD* size)
{
    if (!size)
        return ERROR_SUCCESS;
    const std::vector<BYTE> bytes = valueBytes(value);
    const auto needed = static_cast<DWORD>(bytes.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, bytes.data(), bytes.size());
    *size = needed;
    return ERROR_SUCCESS;
}

void copyName(const std::u16string& name, char16_t* buffer)
{
    std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
    buffer[name.size()] = 0;
}

} // namespace

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD /*reserved*/, char16_t* /*keyClass*/,
                     DWORD /*options*/, REGSAM desired, const void* /*securityAttributes*/, HKEY* result,
                     DWORD* disposition)
{
    return guarded([&] {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        bool created = false;
        const LONG rc = RegistryStore::instance().openKey(key, subKey, desired, true, *result, created);
        if (rc == ERROR_SUCCESS && disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return rc;
    });
}

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD /*options*/, REGSAM desired, HKEY* result)
{
    return guarded([&] {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        bool created = false;
        return RegistryStore::instance().openKey(key, subKey, desired, false, *result, created);
    });
}

LONG RegCloseKey(HKEY key)
{
    return guarded([&] { return RegistryStore::instance().closeKey(key); });
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* size)
{
    return guarded([&] {
        if (data && !size)
            return ERROR_INVALID_PARAMETER;
        RegistryValue value;
        const LONG rc = RegistryStore::instance().queryValue(key, name, value);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (type)
            *type = value.type;
        return copyData(value, data, size);
    });
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD size)
{
    return guarded([&] {
        RegistryValue value;
        value.name = name ? std::u16string(name) : std::u16string();
        if (value.name.size() > HiveFormat::kMaxValueNameLength)
            return ERROR_INVALID_PARAMETER;
        value.type = type;
        if (type == REG_SZ) {
            if (!data && size != 0)
                return ERROR_INVALID_PARAMETER;
            value.text.resize(size / sizeof(char16_t));
            if (!value.text.empty())
                std::memcpy(value.text.data(), data, value.text.size() * sizeof(char16_t));
            // The text ends at its first terminator, wherever the size put the end.
            value.text.resize(std::u16string_view(value.text.c_str()).size());
        } else if (type == REG_DWORD) {
            if (!data || size != sizeof value.number)
                return ERROR_INVALID_PARAMETER;
            std::memcpy(&value.number, data, sizeof value.number);
        } else {
            return ERROR_INVALID_PARAMETER;
        }
        return RegistryStore::instance().setValue(key, std::move(value));
    });
}

LONG RegDeleteValueW(HKEY key, const char16_t* name)
{
    return guarded([&] { return RegistryStore::instance().deleteValue(key, name); });
}

LONG RegEnumKeyW(HKEY key, DWORD index, char16_t* name, DWORD nameSize)
{
    return guarded([&] {
        if (!name)
            return ERROR_INVALID_PARAMETER;
        std::u16string found;
        const LONG rc = RegistryStore::instance().enumKey(key, index, found);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (found.size() + 1 > nameSize)
            return ERROR_MORE_DATA;
        copyName(found, name);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* /*reserved*/,
                   char16_t* keyClass, DWORD* classSize, void* lastWriteTime)
{
    return guarded([&] {
        if (!name || !nameSize)
            return ERROR_INVALID_PARAMETER;
        std::u16string found;
        const LONG rc = RegistryStore::instance().enumKey(key, index, found);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (found.size() + 1 > *nameSize)
            return ERROR_MORE_DATA;
        copyName(found, name);
        *nameSize = static_cast<DWORD>(found.size());
        if (keyClass && classSize && *classSize > 0)
            keyClass[0] = 0;
        if (classSize)
            *classSize = 0;
        if (lastWriteTime)
            std::memset(lastWriteTime, 0, 8);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* /*reserved*/, DWORD* type,
                   BYTE* data, DWORD* size)
{
    return guarded([&] {
        if (!name || !nameSize || (data && !size))
            return ERROR_INVALID_PARAMETER;
        RegistryValue value;
        const LONG rc = RegistryStore::instance().enumValue(key, index, value);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (value.name.size() + 1 > *nameSize)
            return ERROR_MORE_DATA;
        copyName(value.name, name);
        *nameSize = static_cast<DWORD>(value.name.size());
        if (type)
            *type = value.type;
        return copyData(value, data, size);
    });
}

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey)
{
    return guarded([&] { return RegistryStore::instance().deleteKey(key, subKey); });
}

LONG RegDeleteTreeW(HKEY key, const char16_t* subKey)
{
    return guarded([&] { return RegistryStore::instance().deleteTree(key, subKey); });
}

namespace lx62::registry {

std::string directory()
{
    if (const char* dir = std::getenv("LX62_REGISTRY_DIR"); dir && *dir)
        return dir;
    std::string base;
    // XDG: a relative XDG_CONFIG_HOME is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        std::string fromPasswd;
        if (!home || !*home) {
            std::vector<char> buffer(16384);
            passwd entry{};
            passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
                fromPasswd = found->pw_dir;
            home = fromPasswd.c_str();
        }
        base = std::string(home) + "/.config";
    }
    return base + "/lx62/registry";
}

} // namespace lx62::registry
