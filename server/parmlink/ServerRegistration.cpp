#include "server/parmlink/ServerRegistration.h"

#include "platform/registry/Registry.h"

namespace lx62::server {

namespace {

constexpr DWORD kGuidTextSize = 39;
constexpr DWORD kSubkeyNameSize = 255;

// "CLSID\{...}", or empty when the class id cannot be turned into text.
std::u16string classKeyPath(REFCLSID clsid)
{
    char16_t text[kGuidTextSize + 1] = {};
    if (StringFromGUID2(clsid, text, kGuidTextSize + 1) == 0)
        return {};
    return std::u16string(u"CLSID\\") + text;
}

void setString(HKEY key, const char16_t* name, const std::u16string& text)
{
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// Deletes `name` under `parent` with everything below it, one subkey at a time.
LONG deleteKeyTree(HKEY parent, const char16_t* name)
{
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS)
        return result;
    while (true) {
        char16_t subkey[kSubkeyNameSize + 1] = {};
        DWORD size = kSubkeyNameSize + 1;
        result = RegEnumKeyExW(key, 0, subkey, &size, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS)
            break;
        result = deleteKeyTree(key, subkey);
        if (result != ERROR_SUCCESS)
            break;
    }
    if (result == ERROR_NO_MORE_ITEMS || result == ERROR_KEY_DELETED)
        result = RegDeleteKeyW(parent, name);
    RegCloseKey(key);
    return result;
}

} // namespace

HRESULT ServerRegistration::registerServer(REFCLSID clsid, const std::u16string& name,
                                           const std::u16string& modulePath)
{
    const std::u16string classKey = classKeyPath(clsid);
    if (classKey.empty())
        return SELFREG_E_CLASS;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, classKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    setString(key, nullptr, name);
    RegCloseKey(key);

    const std::u16string serverKey = classKey + u"\\InprocServer32";
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, serverKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    setString(key, nullptr, modulePath);
    setString(key, u"ThreadingModel", u"Both");
    RegCloseKey(key);
    return S_OK;
}

HRESULT ServerRegistration::unregisterServer(REFCLSID clsid)
{
    const std::u16string classKey = classKeyPath(clsid);
    if (classKey.empty())
        return SELFREG_E_CLASS;
    return deleteKeyTree(HKEY_CLASSES_ROOT, classKey.c_str()) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

} // namespace lx62::server
