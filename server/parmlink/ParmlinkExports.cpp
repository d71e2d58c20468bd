// The exports of the Parmlink_LX62 module.
#include "interfaces/ILXParmlink.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ModuleThread.h"
#include "server/parmlink/ModuleCounts.h"
#include "server/parmlink/ParmlinkFactory.h"
#include "server/parmlink/ServerRegistration.h"

using namespace lx62::server;

LX62_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ParmlinkFactory::getClassObject(clsid, iid, object);
}

LX62_COM_EXPORT HRESULT DllCanUnloadNow()
{
    // Objects first: a teardown thread is listed before its object goes.
    return ModuleCounts::canUnload() && lx62::com::moduleThreadsFinished() ? S_OK : S_FALSE;
}

LX62_COM_EXPORT HRESULT DllRegisterServer()
{
    constexpr DWORD kModulePathSize = 520;
    char16_t modulePath[kModulePathSize] = {};
    const DWORD length = GetModuleFileNameW(LX62_THIS_MODULE, modulePath, kModulePathSize);
    if (length == 0 || length >= kModulePathSize)
        return SELFREG_E_CLASS;
    return ServerRegistration::registerServer(PARMLINK_CLSID, u"Parmlink", modulePath);
}

LX62_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ServerRegistration::unregisterServer(PARMLINK_CLSID);
}
