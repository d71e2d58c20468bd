// A module that loads fine but is no in-process server: it lacks DllGetClassObject.
#include "platform/com/InprocServer.h"

LX62_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return S_OK;
}
