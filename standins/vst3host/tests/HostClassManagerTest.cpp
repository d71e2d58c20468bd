// The class manager the stand-in host offers device-linked plug-ins, with the host extension's own
// service getter.
#include "standins/vst3host/HostClassManager.h"
#include "interfaces/IHostClassManagerAccess.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/IPluginBase.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/ZelvaneExtension.h"

#include <gtest/gtest.h>

namespace {

using namespace Korvat;
using namespace lx62::vst3host;

constexpr char kGetterText[] = "52C8AB1AB6FD4D2BA589C63F10874538";

class HostClassManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = owned(new HostApplication);
        std::string error;
        ASSERT_TRUE(offerZelvaneExtension(*host, LX62_EXTENSION_MODULE, error)) << error;
        IPtr<IHostClassManagerAccess> access = queryInterfaceAs<IHostClassManagerAccess>(
            static_cast<Korvat::Vst::IHostApplication*>(host.get()));
        ASSERT_TRUE(access);
        void* out = nullptr;
        ASSERT_EQ(kResultOk, access->getClassManager(IHostClassManager::iid, &out));
        manager = owned(static_cast<IHostClassManager*>(out));
    }

    IPtr<HostApplication> host;
    IPtr<IHostClassManager> manager;
};

TEST_F(HostClassManagerTest, TheServiceGetterIsCreatedByItsUidAndTakenBack)
{
    FUnknown* created = manager->createInstance("UID", kGetterText);
    ASSERT_NE(nullptr, created);
    IPtr<IZelvaneServiceGetter> getter = queryInterfaceAs<IZelvaneServiceGetter>(created);
    IPtr<IPluginBase> base = queryInterfaceAs<IPluginBase>(created);
    ASSERT_TRUE(getter);
    ASSERT_TRUE(base);
    EXPECT_EQ(kResultOk, base->initialize(static_cast<Korvat::Vst::IHostApplication*>(host.get())));
    EXPECT_NE(nullptr, getter->getService());
    EXPECT_EQ(kResultOk, base->terminate());

    auto& concrete = static_cast<HostClassManager&>(*manager);
    EXPECT_EQ(1, concrete.getOutstandingCount());
    EXPECT_EQ(kResultOk, manager->releaseInstance(created));
    EXPECT_EQ(0, concrete.getOutstandingCount());
    // A second hand-back of the same object releases nothing.
    EXPECT_EQ(kInvalidArgument, manager->releaseInstance(created));
}

TEST_F(HostClassManagerTest, UnknownAttributesCreateNothing)
{
    struct Case
    {
        const char* name;
        const char* value;
    };
    for (const Case& c : {Case{"UID", "52C8AB1AB6FD4D2BA589C63F10874539"}, Case{"CID", kGetterText},
                          Case{"UID", "52c8ab1ab6fd4d2ba589c63f10874538"}, Case{nullptr, kGetterText},
                          Case{"UID", nullptr}}) {
        EXPECT_EQ(nullptr, manager->createInstance(c.name, c.value)) << (c.value ? c.value : "null");
    }
    EXPECT_EQ(kInvalidArgument, manager->releaseInstance(nullptr));
}

TEST_F(HostClassManagerTest, TheAccessAnswersOnlyTheClassManager)
{
    IPtr<IHostClassManagerAccess> access =
        queryInterfaceAs<IHostClassManagerAccess>(static_cast<Korvat::Vst::IHostApplication*>(host.get()));
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(kNoInterface, access->getClassManager(IZelvaneService::iid, &out));
    EXPECT_EQ(nullptr, out);
}

TEST(HostWithoutClassManager, TheContextDoesNotAnswerTheAccess)
{
    IPtr<HostApplication> host = owned(new HostApplication);
    EXPECT_FALSE(
        queryInterfaceAs<IHostClassManagerAccess>(static_cast<Korvat::Vst::IHostApplication*>(host.get())));
}

TEST(ZelvaneExtension, TheHostOffersTheExtensionsServiceGetter)
{
    IPtr<HostApplication> host = owned(new HostApplication);
    std::string error;
    ASSERT_TRUE(offerZelvaneExtension(*host, LX62_EXTENSION_MODULE, error)) << error;
    IPtr<IHostClassManagerAccess> access =
        queryInterfaceAs<IHostClassManagerAccess>(static_cast<Korvat::Vst::IHostApplication*>(host.get()));
    ASSERT_TRUE(access);
    void* out = nullptr;
    ASSERT_EQ(kResultOk, access->getClassManager(IHostClassManager::iid, &out));
    IPtr<IHostClassManager> manager = owned(static_cast<IHostClassManager*>(out));
    FUnknown* created = manager->createInstance("UID", kGetterText);
    ASSERT_NE(nullptr, created);
    {
        IPtr<IZelvaneServiceGetter> getter = queryInterfaceAs<IZelvaneServiceGetter>(created);
        ASSERT_TRUE(getter);
        IZelvaneService* service = getter->getService();
        ASSERT_NE(nullptr, service);
        EXPECT_EQ(E_FAIL, service->registerPlugin(nullptr));
        EXPECT_EQ(E_FAIL, service->unregisterPlugin(nullptr));
        EXPECT_EQ(E_FAIL, service->registerController(nullptr));
        // The test's registry holds no Parmlink_LX62: the service answers 1, and out stays.
        ILXParmlink* memory = reinterpret_cast<ILXParmlink*>(8);
        EXPECT_EQ(kResultFalse, service->createParmlink(&memory));
        EXPECT_EQ(reinterpret_cast<ILXParmlink*>(8), memory);
        EXPECT_EQ(kResultFalse, service->releaseParmlink(nullptr));
    }
    EXPECT_EQ(kResultOk, manager->releaseInstance(created));

    IPtr<HostApplication> other = owned(new HostApplication);
    EXPECT_FALSE(offerZelvaneExtension(*other, "/nonexistent/lx62_extension.so", error));
    EXPECT_FALSE(error.empty());
}

// Two hosts in one process offer the one service object; each holds its own reference, so the
// service outlives the first host that goes (AddressSanitizer sees any early destruction).
TEST(ZelvaneExtension, TwoHostsShareTheServiceAndEachHoldsIt)
{
    auto serviceOf = [](HostApplication& host) {
        IPtr<IHostClassManagerAccess> access =
            queryInterfaceAs<IHostClassManagerAccess>(static_cast<Korvat::Vst::IHostApplication*>(&host));
        void* out = nullptr;
        EXPECT_EQ(kResultOk, access->getClassManager(IHostClassManager::iid, &out));
        IPtr<IHostClassManager> manager = owned(static_cast<IHostClassManager*>(out));
        FUnknown* created = manager->createInstance("UID", kGetterText);
        IZelvaneService* service = nullptr;
        if (created) {
            if (IPtr<IZelvaneServiceGetter> getter = queryInterfaceAs<IZelvaneServiceGetter>(created)) {
                service = getter->getService();
            }
            manager->releaseInstance(created);
        }
        return service;
    };
    for (int round = 0; round < 2; ++round) {
        std::string error;
        IPtr<HostApplication> first = owned(new HostApplication);
        IPtr<HostApplication> second = owned(new HostApplication);
        ASSERT_TRUE(offerZelvaneExtension(*first, LX62_EXTENSION_MODULE, error)) << error;
        ASSERT_TRUE(offerZelvaneExtension(*second, LX62_EXTENSION_MODULE, error)) << error;
        IZelvaneService* shared = serviceOf(*first);
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(shared, serviceOf(*second));
        first = nullptr;
        IZelvaneService* still = serviceOf(*second);
        ASSERT_EQ(shared, still);
        EXPECT_EQ(kResultFalse, still->releaseParmlink(nullptr));
    }
}

} // namespace
