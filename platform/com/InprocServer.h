// For in-process server modules: the exports COM calls, and the module's own handle and path.
//
//   LX62_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
//   LX62_COM_EXPORT HRESULT DllCanUnloadNow();
//   LX62_COM_EXPORT HRESULT DllRegisterServer();
//   LX62_COM_EXPORT HRESULT DllUnregisterServer();
//
// DllRegisterServer finds the path to register with
//   GetModuleFileNameW(LX62_THIS_MODULE, buffer, 520);
#pragma once

#include "platform/com/Unknown.h"

// Exported with C names from a module built with hidden visibility.
#define LX62_COM_EXPORT extern "C" __attribute__((visibility("default")))

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;

namespace lx62::com {

// The loaded module (shared object or the program) that holds `address`; null when none does.
HMODULE moduleFromAddress(const void* address);

} // namespace lx62::com

namespace {
// One per translation unit, so its address lies in whichever module includes this header.
[[maybe_unused]] const char lx62ThisModuleAnchor = 0;
} // namespace

// The module this code is linked into.
#define LX62_THIS_MODULE (::lx62::com::moduleFromAddress(&lx62ThisModuleAnchor))

// The absolute path of `module` (null: the program) as 16-bit text. Answers its length; when it
// does not fit, writes as much as fits with a terminator and answers `size`; 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);
