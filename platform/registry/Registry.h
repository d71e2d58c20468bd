// The registry as the system's Windows-shaped code calls it, kept in files of our own.
//
// Three hives: HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, one text file each
// in directory() (LX62_REGISTRY_DIR, default ${XDG_CONFIG_HOME:-~/.config}/lx62/registry).
// Key names are compared without case and separated by backslashes; values are strings (REG_SZ)
// or 32-bit numbers (REG_DWORD). Results are the Windows error codes as LONG.
//
// Every change is read-modify-write of the whole hive file under an exclusive lock on a lock
// file beside it, written to a temporary file and renamed over the old one, so concurrent
// writers in several processes lose nothing and readers never see half a file. A damaged hive
// file answers ERROR_BADDB (with a message on stderr) and is never overwritten.
//
// Differences from Windows worth knowing: HKEY_CLASSES_ROOT is a hive of its own (not a merged
// view); REG_OPTION_VOLATILE is accepted but keys persist; string data is kept up to its first
// terminator and always read back with one terminator; only REG_SZ and REG_DWORD are stored.
//
// Thread-safe: every function may be called from any thread; one process-wide mutex guards the
// handle table and the cached hives.
#pragma once

#include <cstdint>
#include <string>

using LONG = int32_t;
using DWORD = uint32_t;
using BYTE = uint8_t;
using REGSAM = uint32_t;
using LSTATUS = LONG;

struct HKEY__;
using HKEY = HKEY__*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

// Error codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
inline constexpr REGSAM GENERIC_ALL = 0x10000000;
inline constexpr REGSAM GENERIC_WRITE = 0x40000000;
inline constexpr REGSAM GENERIC_READ = 0x80000000;

// Options and dispositions of RegCreateKeyExW.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates or opens `subKey` (null or empty: a new handle to `key` itself), creating every missing
// level. `keyClass`, `securityAttributes` and `reserved` are not used.
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass, DWORD options,
                     REGSAM desired, const void* securityAttributes, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegCloseKey(HKEY key);

// `name` null or empty is the key's default value. Size protocol as on Windows: with `data` null
// only *size is set; when *size is too small, ERROR_MORE_DATA and *size is the size needed.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// REG_SZ: `size` in bytes, counted with the terminator (a missing terminator is tolerated);
// REG_DWORD: `size` must be 4.
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, const char16_t* name);

// Subkeys in case-insensitive name order. `nameSize` is the buffer size in characters; the Ex
// form writes the name's length (without terminator) back. ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyW(HKEY key, DWORD index, char16_t* name, DWORD nameSize);
LONG RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* reserved,
                   char16_t* keyClass, DWORD* classSize, void* lastWriteTime);
// Values in the order they were first set.
LONG RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* size);

// Deletes `subKey` (empty: `key` itself); ERROR_ACCESS_DENIED while it has subkeys.
LONG RegDeleteKeyW(HKEY key, const char16_t* subKey);
// Deletes `subKey` with everything below it; with `subKey` null, empties `key` (its subkeys and
// values) and keeps it.
LONG RegDeleteTreeW(HKEY key, const char16_t* subKey);

namespace lx62::registry {

// The folder that holds the hive files.
std::string directory();

} // namespace lx62::registry
