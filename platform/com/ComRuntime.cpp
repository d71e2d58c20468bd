// Initialisation counts and activation of in-process servers through the registry.
#include "platform/com/ComApi.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ModuleTable.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

thread_local unsigned tInitCount = 0;

std::mutex gInitMutex;
unsigned long gProcessInitCount = 0; // guarded by gInitMutex

// The module path registered for `clsid`, or the HRESULT telling why there is none.
HRESULT registeredServerPath(REFCLSID clsid, std::string& path)
{
    const std::u16string keyPath = u"CLSID\\" + lx62::com::guidText(clsid) + u"\\InprocServer32";
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS)
        return rc == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;

    std::vector<char16_t> buffer(260);
    DWORD type = 0;
    while (true) {
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (rc != ERROR_MORE_DATA)
            break;
        buffer.resize(size / sizeof(char16_t) + 1);
    }
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && (type != REG_SZ || buffer[0] == 0)))
        return REGDB_E_CLASSNOTREG;
    if (rc != ERROR_SUCCESS)
        return REGDB_E_READREGDB;
    path = lx62::text::utf16ToUtf8(buffer.data());
    return S_OK;
}

} // namespace

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void* reserved, DWORD /*flags*/)
{
    if (reserved)
        return E_INVALIDARG;
    {
        std::lock_guard lock(gInitMutex);
        ++gProcessInitCount;
    }
    return tInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Unbalanced calls are ignored rather than taking another thread's count.
    if (tInitCount == 0)
        return;
    --tInitCount;
    bool last = false;
    {
        std::lock_guard lock(gInitMutex);
        last = --gProcessInitCount == 0;
    }
    if (last)
        lx62::com::ModuleTable::instance().freeUnused(std::chrono::milliseconds::zero());
}

namespace {

// Runs `use` with the DllGetClassObject of the module registered for `clsid`.
HRESULT withServer(REFCLSID clsid, DWORD context,
                   const std::function<HRESULT(DllGetClassObjectFunction)>& use)
{
    if (!(context & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG;
    try {
        std::string path;
        const HRESULT hr = registeredServerPath(clsid, path);
        if (FAILED(hr))
            return hr;
        return lx62::com::ModuleTable::instance().use(path, use);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* /*serverInfo*/, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return withServer(clsid, context, [&](DllGetClassObjectFunction getClassObject) {
        return getClassObject(clsid, iid, object);
    });
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregated object can only hand its inner IUnknown to its outer object.
    if (outer && !(iid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    // The factory is used and released while the module is held, so that no other thread
    // unloads it between the factory's creation and the object's.
    return withServer(clsid, context, [&](DllGetClassObjectFunction getClassObject) {
        lx62::com::ComPtr<IClassFactory> factory;
        const HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.putVoid());
        if (FAILED(hr))
            return hr;
        if (!factory)
            return E_UNEXPECTED;
        return factory->CreateInstance(outer, iid, object);
    });
}

void CoFreeUnusedLibrariesEx(DWORD unloadDelay, DWORD /*reserved*/)
{
    constexpr std::chrono::milliseconds kDefaultDelay = std::chrono::minutes(10);
    lx62::com::ModuleTable::instance().freeUnused(
        unloadDelay == INFINITE ? kDefaultDelay : std::chrono::milliseconds(unloadDelay));
}

void CoFreeUnusedLibraries()
{
    CoFreeUnusedLibrariesEx(INFINITE, 0);
}
