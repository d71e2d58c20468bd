// The exports of the USB bulk component's module: class object, unloading and registration under
// HKEY_CLASSES_ROOT\CLSID\{909CF5D1-593F-4919-A9EA-9B4E1C0A9D84}.
#include "interfaces/IUsbBulk.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ModuleThread.h"
#include "platform/registry/Registry.h"
#include "standins/usbbulk/ModuleCounter.h"
#include "standins/usbbulk/UsbBulkFactory.h"

#include <string>

namespace {

LONG setString(HKEY key, const char16_t* name, const std::u16string& text)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

std::u16string classKeyPath()
{
    return u"CLSID\\" + lx62::com::guidText(CLSID_UsbBulk);
}

// Creates the key and sets its default value and, when given, one named value.
bool writeKey(const std::u16string& path, const std::u16string& defaultValue, const char16_t* name = nullptr,
              const std::u16string& value = {})
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = setString(key, nullptr, defaultValue) == ERROR_SUCCESS;
    if (ok && name)
        ok = setString(key, name, value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

} // namespace

LX62_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_UsbBulk))
        return CLASS_E_CLASSNOTAVAILABLE;
    const lx62::com::ComPtr<lx62::usbbulk::UsbBulkFactory> factory =
        lx62::com::make<lx62::usbbulk::UsbBulkFactory>();
    return factory ? factory.as(iid, object) : E_OUTOFMEMORY;
}

LX62_COM_EXPORT HRESULT DllCanUnloadNow()
{
    // Objects first: a thread left to end on its own is listed before its object goes.
    return lx62::usbbulk::canUnload() && lx62::com::moduleThreadsFinished() ? S_OK : S_FALSE;
}

LX62_COM_EXPORT HRESULT DllRegisterServer()
{
    char16_t modulePath[520];
    if (GetModuleFileNameW(LX62_THIS_MODULE, modulePath, 520) == 0)
        return SELFREG_E_CLASS;
    if (!writeKey(classKeyPath(), u"LX62 USB bulk component") ||
        !writeKey(classKeyPath() + u"\\InprocServer32", modulePath, u"ThreadingModel", u"Both"))
        return SELFREG_E_CLASS;
    return S_OK;
}

LX62_COM_EXPORT HRESULT DllUnregisterServer()
{
    return RegDeleteTreeW(HKEY_CLASSES_ROOT, classKeyPath().c_str()) == ERROR_SUCCESS ? S_OK
                                                                                      : SELFREG_E_CLASS;
}
