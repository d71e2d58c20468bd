// The component's entries in the registry: HKEY_CLASSES_ROOT\CLSID\{class id} with its name, and
// its InprocServer32 subkey with the module's path and the threading model.
#pragma once

#include "platform/com/Com.h"

#include <string>

namespace lx62::server {

// Any thread; the registry serialises its own changes.
class ServerRegistration
{
public:
    // S_OK, or SELFREG_E_CLASS when a key cannot be created. Registering again leaves the same
    // keys and values.
    static HRESULT registerServer(REFCLSID clsid, const std::u16string& name,
                                  const std::u16string& modulePath);
    // Removes the class id's key with everything below it; SELFREG_E_CLASS when it is not there.
    static HRESULT unregisterServer(REFCLSID clsid);
};

} // namespace lx62::server
