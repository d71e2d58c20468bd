#include "server/parmlink/ParmlinkFactory.h"

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "interfaces/IUsbBulk.h"
#include "platform/registry/tests/RegistryFixture.h"
#include "server/parmlink/ModuleCounts.h"
#include "server/parmlink/ServerRegistration.h"

#include <gtest/gtest.h>

using namespace lx62::server;
using lx62::com::ComPtr;

namespace {

ComPtr<IClassFactory> factory()
{
    ComPtr<IClassFactory> result;
    EXPECT_EQ(S_OK, ParmlinkFactory::getClassObject(PARMLINK_CLSID, IID_IClassFactory, result.putVoid()));
    return result;
}

} // namespace

TEST(ParmlinkFactory, ServesOnlyItsClass)
{
    ComPtr<IClassFactory> made = factory();
    ASSERT_TRUE(made);
    EXPECT_EQ(2u, made->AddRef()) << "the caller holds the only reference";
    EXPECT_EQ(1u, made->Release());

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, ParmlinkFactory::getClassObject(PARMLINK_CLSID, IID_ILXParmlink, &object));
    EXPECT_EQ(nullptr, object);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              ParmlinkFactory::getClassObject(CLSID_UsbBulk, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
}

TEST(ParmlinkFactory, CreatesObjectsThatLiveExactlyWhenHandedOut)
{
    ComPtr<IClassFactory> made = factory();
    const long before = ModuleCounts::objectCount();
    {
        ComPtr<ILXParmlink> link;
        ASSERT_EQ(S_OK, made->CreateInstance(nullptr, IID_ILXParmlink, link.putVoid()));
        EXPECT_EQ(before + 1, ModuleCounts::objectCount());
        EXPECT_FALSE(ModuleCounts::canUnload());
        EXPECT_EQ(2u, link->AddRef());
        link->Release();
    }
    EXPECT_EQ(before, ModuleCounts::objectCount());

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, made->CreateInstance(nullptr, IID_IModelService, &object))
        << "the model service exists from initialize on";
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_NOINTERFACE, made->CreateInstance(nullptr, IID_IClassFactory, &object));
    EXPECT_EQ(before, ModuleCounts::objectCount());

    ComPtr<IUnknown> outer;
    ASSERT_EQ(S_OK, made.as(outer));
    EXPECT_EQ(CLASS_E_NOAGGREGATION, made->CreateInstance(outer.get(), IID_IUnknown, &object));
    EXPECT_EQ(before, ModuleCounts::objectCount());
    EXPECT_EQ(E_POINTER, made->CreateInstance(nullptr, IID_ILXParmlink, nullptr));
}

TEST(ParmlinkFactory, LockServerHoldsTheModule)
{
    ComPtr<IClassFactory> made = factory();
    ASSERT_TRUE(ModuleCounts::canUnload());
    ASSERT_EQ(S_OK, made->LockServer(1));
    EXPECT_FALSE(ModuleCounts::canUnload());
    ASSERT_EQ(S_OK, made->LockServer(0));
    EXPECT_TRUE(ModuleCounts::canUnload());
}

class Registration : public lx62::registry::testing::RegistryFixture
{
protected:
    static std::u16string classKey() { return u"CLSID\\" + lx62::com::guidText(PARMLINK_CLSID); }
};

TEST_F(Registration, RegistersIdempotentlyAndUnregistersBothLevels)
{
    const std::u16string path = u"/opt/lx62/Parmlink_LX62.so";
    ASSERT_EQ(S_OK, ServerRegistration::registerServer(PARMLINK_CLSID, u"Parmlink", path));
    const std::string once = readFile(hivePath("HKEY_CLASSES_ROOT"));
    ASSERT_EQ(S_OK, ServerRegistration::registerServer(PARMLINK_CLSID, u"Parmlink", path));
    EXPECT_EQ(once, readFile(hivePath("HKEY_CLASSES_ROOT")));

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey().c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(u"Parmlink", getString(key, nullptr));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, (classKey() + u"\\InprocServer32").c_str(), 0,
                                           KEY_READ, &key));
    EXPECT_EQ(path, getString(key, nullptr));
    EXPECT_EQ(u"Both", getString(key, u"ThreadingModel"));
    RegCloseKey(key);

    // A level below that someone else added goes too.
    RegCloseKey(create(HKEY_CLASSES_ROOT, (classKey() + u"\\InprocServer32\\Extra").c_str()));
    ASSERT_EQ(S_OK, ServerRegistration::unregisterServer(PARMLINK_CLSID));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey().c_str(), 0, KEY_READ, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key))
        << "the parent stays";
    RegCloseKey(key);
    EXPECT_EQ(SELFREG_E_CLASS, ServerRegistration::unregisterServer(PARMLINK_CLSID));
}
