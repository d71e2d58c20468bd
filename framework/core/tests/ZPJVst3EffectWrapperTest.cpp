// The device-linked processor in process: the link through the host's class manager to a fake
// service and device memory, IZelvanePlugin, the peer-controller message and the link's survival
// of a storage rebuild.
#include "framework/core/vst/ZPJVst3EffectWrapper.h"

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/tests/TestIdentity.h"
#include "framework/core/tests/linkplugin/TestLinkStorage.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZPJControllerRegistry.h"
#include "framework/core/vst/ZPJMemObserver.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "platform/com/ComObject.h"
#include "sdk/base/IPluginBase.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/HostClassManager.h"
#include "standins/vst3host/HostMessage.h"
#include "standins/vst3host/MemoryStream.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::com::ComPtr;
using lx62::com::make;
using lx62::testsupport::FakeParmlink;
using lx62::vst3host::HostApplication;
using lx62::vst3host::HostClassManager;
using lx62::vst3host::HostMessage;

// Hands out one FakeParmlink and records the calls.
class FakeService : public FObject, public IZelvaneService
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && answerInterface<IZelvaneService>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult registerPlugin(IZelvanePlugin*) override { return ++registered, E_FAIL; }
    tresult unregisterPlugin(IZelvanePlugin*) override { return ++unregistered, E_FAIL; }
    tresult registerController(IZelvanePlugin*) override { return E_FAIL; }
    tresult createParmlink(ILXParmlink** out) override
    {
        ++created;
        if (!memory) {
            return kResultFalse;
        }
        memory->AddRef();
        *out = memory.get();
        return kResultOk;
    }
    tresult releaseParmlink(ILXParmlink* given) override
    {
        if (given == nullptr) {
            return kResultFalse;
        }
        ++releasedParmlinks;
        given->Release();
        return kResultOk;
    }

    ComPtr<FakeParmlink> memory;
    int registered = 0;
    int unregistered = 0;
    int created = 0;
    int releasedParmlinks = 0;
};

// The service getter the host's class manager creates: hands out the fake service.
class FakeGetter : public FObject, public IPluginBase, public IZelvaneServiceGetter
{
public:
    explicit FakeGetter(IZelvaneService* service) : service(service) {}
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && (answerInterface<IPluginBase>(this, iid, obj) ||
                               answerInterface<IZelvaneServiceGetter>(this, iid, obj))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    IZelvaneService* getService() override { return service.get(); }

private:
    IPtr<IZelvaneService> service;
};

// A service getter whose initialize fails.
class RefusingGetter : public FakeGetter
{
public:
    using FakeGetter::FakeGetter;
    tresult initialize(FUnknown*) override { return kResultFalse; }
};

// The controller side of the device link.
class FakeController : public FObject, public IZelvanePluginController
{
public:
    FakeController() { ZPJControllerRegistry::add(this); }
    ~FakeController() override { ZPJControllerRegistry::remove(this); }
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && answerInterface<IZelvanePluginController>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    IComponentHandler* getComponentHandler() override { return handler; }

    IComponentHandler* handler = reinterpret_cast<IComponentHandler*>(0x1234);
};

class ZPJVst3EffectWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effecttest::identity() = effecttest::Identity{};
        memory = make<FakeParmlink>();
        service = owned(new FakeService);
        service->memory = memory;
        host = owned(new HostApplication);
        manager = owned(new HostClassManager);
        manager->offerTo(*host);
        offerGetter<FakeGetter>();
        processor = owned(new ZPJVst3EffectWrapper);
    }

    void TearDown() override
    {
        processor.reset();
        EXPECT_EQ(0, manager->getOutstandingCount());
    }

    template <class Getter> void offerGetter()
    {
        char8 text[FUID::kTextSize] = {};
        kZelvaneServiceGetterClassId.toString(text);
        IZelvaneService* offered = service.get();
        manager->registerClass(
            "UID", text, [offered]() -> FUnknown* { return static_cast<IPluginBase*>(new Getter(offered)); });
    }

    FUnknown* context() { return static_cast<IHostApplication*>(host.get()); }

    int observersOf(IMemObserver* observer) const
    {
        const std::vector<FakeParmlink::Registration> listed = memory->registrations();
        return static_cast<int>(std::count_if(listed.begin(), listed.end(),
                                              [&](const auto& r) { return r.observer == observer; }));
    }

    IPtr<HostMessage> message(const char8* id)
    {
        IPtr<HostMessage> created = owned(new HostMessage);
        created->setMessageID(id);
        return created;
    }

    ComPtr<FakeParmlink> memory;
    IPtr<FakeService> service;
    IPtr<HostApplication> host;
    IPtr<HostClassManager> manager;
    IPtr<ZPJVst3EffectWrapper> processor;
};

TEST_F(ZPJVst3EffectWrapperTest, InitialisationLinksTheStorageToTheServicesDeviceMemory)
{
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    EXPECT_EQ(1, service->created);
    EXPECT_EQ(1, service->registered);
    ZK2XParameterStorage* storage = processor->getLinkedStorage();
    ASSERT_NE(nullptr, storage);
    EXPECT_EQ(static_cast<ILXParmlink*>(memory.get()), storage->getProvider());
    EXPECT_EQ(0, storage->getChannel());
    EXPECT_EQ(1, storage->getLinkMode());
    // Gain and polarity are observed; the bypass switch (102) is no device parameter.
    EXPECT_EQ(2u, memory->registrations().size());
    EXPECT_EQ(1u, memory->meterObservers().size());
    EXPECT_EQ(testlink::kEffectNumber, processor->getEffectNumber());
    // The getter was terminated and handed back during initialisation.
    EXPECT_EQ(0, manager->getOutstandingCount());

    ASSERT_EQ(kResultOk, processor->terminate());
    EXPECT_TRUE(memory->registrations().empty());
    EXPECT_TRUE(memory->meterObservers().empty());
    EXPECT_EQ(1, service->releasedParmlinks);
    EXPECT_EQ(1, service->unregistered);
    EXPECT_EQ(2u, memory->references()); // the test's and the service's
    // A second terminate, as the host sends after a failed initialisation, changes nothing.
    EXPECT_EQ(kResultOk, processor->terminate());
    EXPECT_EQ(1, service->releasedParmlinks);
}

TEST_F(ZPJVst3EffectWrapperTest, WithoutAServiceInitialisationFailsAndUnlinks)
{
    struct Case
    {
        const char* what;
        bool offerAccess;
        bool refuseInitialize;
    };
    for (const Case& c : {Case{"no class manager", false, false}, Case{"getter refuses", true, true}}) {
        SCOPED_TRACE(c.what);
        host = owned(new HostApplication);
        if (c.offerAccess) {
            manager->offerTo(*host);
        }
        if (c.refuseInitialize) {
            offerGetter<RefusingGetter>();
        }
        processor = owned(new ZPJVst3EffectWrapper);
        EXPECT_EQ(kResultFalse, processor->initialize(context()));
        EXPECT_EQ(nullptr, processor->getEffect());
        EXPECT_FALSE(processor->isLinked());
        EXPECT_TRUE(memory->registrations().empty());
        // The created getter went back to the manager exactly once.
        EXPECT_EQ(0, manager->getOutstandingCount());
    }
}

TEST_F(ZPJVst3EffectWrapperTest, WithoutMetersNoMeterObserverIsRegistered)
{
    effecttest::identity().meterCount = 0;
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    EXPECT_TRUE(memory->meterObservers().empty());
    EXPECT_EQ(2u, memory->registrations().size());
}

TEST_F(ZPJVst3EffectWrapperTest, DeviceLinkOperationsNeedTheStorage)
{
    EXPECT_EQ(-1, processor->getEffectNumber());
    EXPECT_EQ(1, processor->isSupported());
    EXPECT_EQ(1, processor->setDeviceFlag(true));
    EXPECT_EQ(1, processor->attachDeviceMemory(nullptr, 0, 0));
    EXPECT_EQ(nullptr, processor->queryController());
}

TEST_F(ZPJVst3EffectWrapperTest, AttachingMovesTheStorageAndDetachingReturnsIt)
{
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    ZK2XParameterStorage* storage = processor->getLinkedStorage();
    // Null on its own memory changes nothing.
    EXPECT_EQ(0, processor->attachDeviceMemory(nullptr, 3, 0));
    EXPECT_EQ(static_cast<ILXParmlink*>(memory.get()), storage->getProvider());
    EXPECT_EQ(0, storage->getChannel());

    ComPtr<FakeParmlink> other = make<FakeParmlink>();
    other->poke(testlink::kGainDeviceId, 4, 77);
    other->setRange(testlink::kGainDeviceId, 0, 127);
    EXPECT_EQ(0, processor->attachDeviceMemory(other.get(), 4, 0));
    EXPECT_EQ(0, processor->setDeviceFlag(true));
    EXPECT_EQ(static_cast<ILXParmlink*>(other.get()), storage->getProvider());
    EXPECT_EQ(4, storage->getChannel());
    EXPECT_FLOAT_EQ(77.0f, storage->getPlain(0));
    EXPECT_TRUE(memory->registrations().empty());
    EXPECT_EQ(2u, other->registrations().size());

    EXPECT_EQ(0, processor->attachDeviceMemory(nullptr, 0, 0));
    EXPECT_EQ(static_cast<ILXParmlink*>(memory.get()), storage->getProvider());
    EXPECT_TRUE(other->registrations().empty());
}

TEST_F(ZPJVst3EffectWrapperTest, ARebuiltStorageKeepsTheLink)
{
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    ComPtr<FakeParmlink> other = make<FakeParmlink>();
    ASSERT_EQ(0, processor->attachDeviceMemory(other.get(), 6, 0));
    ASSERT_EQ(0, processor->setDeviceFlag(true));
    ZK2XParameterStorage* before = processor->getLinkedStorage();
    const size_t registered = other->registrations().size();

    SpeakerArrangement mono = SpeakerArr::kMono;
    processor->setBusArrangements(&mono, 1, &mono, 1);
    ZK2XParameterStorage* after = processor->getLinkedStorage();
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(static_cast<ILXParmlink*>(other.get()), after->getProvider());
    EXPECT_EQ(static_cast<ILXParmlink*>(memory.get()), after->getFallbackProvider());
    EXPECT_EQ(6, after->getChannel());
    EXPECT_EQ(1, after->getDeviceFlag());
    EXPECT_EQ(1, after->getLinkMode());
    // Moved, not doubled: the old storage's registrations are gone.
    EXPECT_EQ(registered, other->registrations().size());
    EXPECT_EQ(1u, other->meterObservers().size());

    ASSERT_EQ(kResultOk, processor->terminate());
    EXPECT_TRUE(other->registrations().empty());
    EXPECT_EQ(1, service->releasedParmlinks);
    EXPECT_EQ(2u, memory->references()); // the test's and the service's
    EXPECT_EQ(1u, other->references());
}

TEST_F(ZPJVst3EffectWrapperTest, OnlyALiveControllerIsAdoptedFromAMessage)
{
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    IPtr<FakeController> controller = owned(new FakeController);

    // Without "Ptr4", or naming no live controller: not handled, nothing kept.
    EXPECT_EQ(kResultFalse, processor->notify(message("IZelvanePluginController").get()));
    IPtr<HostMessage> stranger = message("IZelvanePluginController");
    void* bogus = reinterpret_cast<void*>(0x40);
    stranger->getAttributes()->setBinary(kPointerAttribute, &bogus, kPointerAttributeSize);
    EXPECT_EQ(kResultFalse, processor->notify(stranger.get()));
    EXPECT_EQ(nullptr, processor->queryController());

    IPtr<HostMessage> live = message("IZelvanePluginController");
    IZelvanePluginController* face = controller.get();
    face->addRef(); // the reference the message carries
    live->getAttributes()->setBinary(kPointerAttribute, &face, kPointerAttributeSize);
    EXPECT_EQ(kResultOk, processor->notify(live.get()));
    EXPECT_EQ(controller->handler, processor->queryController());
    EXPECT_EQ(2, controller->getRefCount());
    processor->disconnect(nullptr);
    EXPECT_EQ(1, controller->getRefCount());
    EXPECT_EQ(nullptr, processor->queryController());
}

TEST_F(ZPJVst3EffectWrapperTest, WithoutADeviceMemoryTheStateIsRefused)
{
    service->memory = nullptr;
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    EXPECT_TRUE(processor->isLinked());
    EXPECT_EQ(nullptr, processor->getLinkedStorage()->getProvider());
    lx62::vst3host::MemoryStream stream;
    EXPECT_EQ(kResultFalse, processor->getState(&stream));
    service->memory = memory;
}

// A peer that answers every message with `answer`, adopting nothing.
class AnsweringPeer : public FObject, public IConnectionPoint
{
public:
    explicit AnsweringPeer(tresult answer) : answer(answer) {}
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && answerInterface<IConnectionPoint>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult connect(IConnectionPoint*) override { return kResultOk; }
    tresult disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult notify(IMessage*) override { return answer; }

private:
    tresult answer;
};

TEST_F(ZPJVst3EffectWrapperTest, ARefusedLinkMessageGivesItsReferenceBack)
{
    ASSERT_EQ(kResultOk, processor->initialize(context()));
    IPtr<AnsweringPeer> peer = owned(new AnsweringPeer(kResultFalse));
    const int32 before = processor->getRefCount();
    processor->connect(peer.get());
    EXPECT_EQ(before, processor->getRefCount());
    processor->disconnect(peer.get());
}

TEST(ZPJMemObserverTest, LivesUntilTheLastReferenceAndTellsOnlyItsOwner)
{
    struct Handler : ZPJMemHandler
    {
        int32_t onMemChanged(uint16_t, uint16_t, int32_t value, LPCOLESTR) override
        {
            last = value;
            return 0;
        }
        int32_t last = -1;
    } handler;
    ComPtr<ZPJMemObserver> held = make<ZPJMemObserver>();
    ZPJMemObserver* observer = held.get();
    observer->setOwner(&handler);
    EXPECT_EQ(2u, observer->AddRef()); // the server's reference
    observer->notify(1, 0, 5, nullptr);
    EXPECT_EQ(5, handler.last);
    // The owner lets go first: the server's notifications reach no one, the object lives on.
    observer->setOwner(nullptr);
    held.reset();
    observer->notify(1, 0, 6, nullptr);
    EXPECT_EQ(5, handler.last);
    void* face = nullptr;
    EXPECT_EQ(E_NOINTERFACE, observer->QueryInterface(IID_IMeterObserver, &face));
    EXPECT_EQ(nullptr, face);
    EXPECT_EQ(0u, observer->Release());
}

} // namespace
