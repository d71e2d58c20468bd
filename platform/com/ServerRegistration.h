// Self-registration of in-process servers, as regsvr32 does it: load the module and call its
// DllRegisterServer or DllUnregisterServer.
#pragma once

#include "platform/com/ComTypes.h"

namespace lx62::com {

// Loads `modulePath`, calls its export `name` (a function taking nothing and answering an HRESULT)
// and unloads it again. CO_E_DLLNOTFOUND when the module cannot be loaded, CO_E_ERRORINDLL when
// the export is missing.
HRESULT callModuleExport(const char* modulePath, const char* name);

inline HRESULT registerServer(const char* modulePath)
{
    return callModuleExport(modulePath, "DllRegisterServer");
}

inline HRESULT unregisterServer(const char* modulePath)
{
    return callModuleExport(modulePath, "DllUnregisterServer");
}

} // namespace lx62::com
