#include "extension/ModuleHandle.h"

namespace lx62::extension {

namespace {

// Taken while the module's static data is set up, as the loader hands a Windows module its handle.
const HMODULE loadedModule = LX62_THIS_MODULE;

} // namespace

HMODULE moduleHandle()
{
    return loadedModule;
}

} // namespace lx62::extension
