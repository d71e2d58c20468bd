// A small self-registering in-process server: one class, TestAdder, behind a class factory.
#include "platform/com/ComApi.h"
#include "platform/com/ComObject.h"
#include "platform/com/InprocServer.h"
#include "platform/com/tests/TestAdder.h"
#include "platform/registry/Registry.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};

class TestAdder final : public lx62::com::ComObject<ITestAdder>
{
public:
    TestAdder() { ++gObjects; }
    ~TestAdder() override { --gObjects; }

    HRESULT STDMETHODCALLTYPE Add(int32_t a, int32_t b, int32_t* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Greeting(LPOLESTR* text) override
    {
        if (!text)
            return E_POINTER;
        static constexpr char16_t kGreeting[] = u"Hello from TestAdder";
        *text = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kGreeting));
        if (!*text)
            return E_OUTOFMEMORY;
        std::memcpy(*text, kGreeting, sizeof kGreeting);
        return S_OK;
    }
};

class TestAdderFactory final : public lx62::com::ComObject<IClassFactory>
{
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        const lx62::com::ComPtr<TestAdder> adder = lx62::com::make<TestAdder>();
        return adder ? adder.as(iid, object) : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            ++gLocks;
        else
            --gLocks;
        return S_OK;
    }
};

LONG setString(HKEY key, const char16_t* name, const std::u16string& text)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

std::u16string classKeyPath()
{
    return u"CLSID\\" + lx62::com::guidText(CLSID_TestAdder);
}

} // namespace

LX62_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestAdder))
        return CLASS_E_CLASSNOTAVAILABLE;
    const lx62::com::ComPtr<TestAdderFactory> factory = lx62::com::make<TestAdderFactory>();
    return factory ? factory.as(iid, object) : E_OUTOFMEMORY;
}

LX62_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE;
}

LX62_COM_EXPORT HRESULT DllRegisterServer()
{
    char16_t modulePath[520];
    if (GetModuleFileNameW(LX62_THIS_MODULE, modulePath, 520) == 0)
        return SELFREG_E_CLASS;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, classKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    setString(key, nullptr, u"TestAdder");
    RegCloseKey(key);
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (classKeyPath() + u"\\InprocServer32").c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    setString(key, nullptr, modulePath);
    setString(key, u"ThreadingModel", u"Both");
    RegCloseKey(key);
    return S_OK;
}

LX62_COM_EXPORT HRESULT DllUnregisterServer()
{
    return RegDeleteTreeW(HKEY_CLASSES_ROOT, classKeyPath().c_str()) == ERROR_SUCCESS ? S_OK
                                                                                      : SELFREG_E_CLASS;
}
