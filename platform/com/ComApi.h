// The COM runtime functions: initialisation, activation of in-process servers, task memory and
// GUID texts.
//
// Activation: CoCreateInstance and CoGetClassObject look the class up in the registry stand-in
// under HKEY_CLASSES_ROOT\CLSID\{class id}\InprocServer32 (its default value is the module's
// absolute path), load the module with dlopen (RTLD_NOW | RTLD_LOCAL), and call its exported
// DllGetClassObject. The in-process handler context is served the same way. There are no
// apartments: ThreadingModel is not read, and objects are called on whatever thread calls them.
//
// Initialisation is counted per thread (CoInitialize answers S_OK the first time on a thread,
// S_FALSE after that, whatever the apartment flag). Activation also works on a thread that never
// initialised, so the count only decides when modules are unloaded: the CoUninitialize that
// brings the process's count back to zero unloads every module whose DllCanUnloadNow answers
// S_OK. A module without DllCanUnloadNow stays loaded.
//
// CoFreeUnusedLibrariesEx unloads a module only once it has answered S_OK for the whole delay,
// unused all the while: the thread that released a module's last object is still running the
// module's code (the end of Release) just after the count fell to zero, so unloading at the first
// S_OK could pull the code from under it. The first call that finds a module unused starts its
// delay; a later call past the delay unloads it; being used, or answering S_FALSE, starts it over.
//
// Every program and module links its own copy of this runtime (static library): modules loaded
// through one copy are unloaded through that copy.
//
// Thread-safe: every function may be called from any thread.
#pragma once

#include "platform/com/Unknown.h"

#include <cstddef>

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

// REGDB_E_CLASSNOTREG: not registered (or no in-process context asked for); REGDB_E_READREGDB:
// the registry cannot be read; CO_E_DLLNOTFOUND: the registered module is missing, not an
// absolute path, or cannot be loaded; CO_E_ERRORINDLL: it has no DllGetClassObject; else what
// the module answers. CoCreateInstance also answers CLASS_E_NOAGGREGATION for an outer object
// asking for anything but IUnknown.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
// The delay in milliseconds; INFINITE: the default, ten minutes; 0: at once, for callers that
// know no other thread is running the modules' code.
void CoFreeUnusedLibrariesEx(DWORD unloadDelay, DWORD reserved);
// CoFreeUnusedLibrariesEx with the default delay.
void CoFreeUnusedLibraries();

// Memory handed between modules and their clients; the receiver frees it with CoTaskMemFree.
void* CoTaskMemAlloc(size_t size);
void* CoTaskMemRealloc(void* block, size_t size);
void CoTaskMemFree(void* block);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, in CoTaskMemAlloc memory.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Writes the text and its terminator; answers the characters written (39), or 0 when `size`
// is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// CO_E_CLASSSTRING (IIDFromString: E_INVALIDARG) for anything but the braced form; the result
// is left as it was then. A null text gives CLSID_NULL.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);
