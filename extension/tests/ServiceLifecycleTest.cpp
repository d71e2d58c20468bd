// The service object in process, with the stand-in brand host's services: the host gate, what it
// registers and removes again, its answers to the host's and the driver's notifications, and its
// reference counts across repeated creations.
#include "extension/ExtensionClassIds.h"
#include "extension/LX_HXP.h"
#include "extension/ZelvaneDevice.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "sdk/vst/CPluginFactory.h"
#include "sdk/vst/ModuleEntry.h"
#include "standins/dawhost/DawHost.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::DawHost;
using lx62::dawhost::DawHostOptions;

DawHostOptions hostNamed(const char* name, const char* version)
{
    DawHostOptions options;
    options.name = name;
    options.version = version;
    return options;
}

std::vector<std::string> linesStartingWith(DawHost& host, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : host.log().lines()) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// The registrations that follow the driver's component, in the order initialize makes them.
const std::vector<std::string> kLaterRegistrations = {"idle add", "action add", "update addDependent",
                                                      "port add", "project add"};
const std::vector<std::string> kRemovals = {"project remove", "port remove", "update removeDependent",
                                            "action remove", "idle remove"};

std::vector<std::string> registrationLines(DawHost& host)
{
    std::vector<std::string> found;
    for (const std::string& line : host.log().lines()) {
        for (const char* prefix : {"idle ", "action ", "update ", "port ", "project "}) {
            if (line.compare(0, std::strlen(prefix), prefix) == 0) {
                found.push_back(line);
            }
        }
    }
    return found;
}

// A service object in a stand-in host; COM servers registered as each test asks.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // No device unless a test starts one (a person's emulator on the default socket stays out).
        ::setenv("LX62_DEVICE_SOCKET", lx62::device::testing::testSocketPath("none").c_str(), 1);
    }
    void TearDown() override
    {
        if (service) {
            service->terminate();
            service->release();
            service = nullptr;
        }
        host.reset();
        for (const char* module : registered) {
            lx62::com::unregisterServer(module);
        }
        CoUninitialize();
        EXPECT_EQ(nullptr, LX_HXP::instance()) << "the service object outlived its holders";
    }

    void registerServer(const char* module)
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(module));
        registered.push_back(module);
    }
    void startHost(DawHostOptions options = {}) { host = std::make_unique<DawHost>(std::move(options)); }
    tresult initialize()
    {
        service = LX_HXP::create();
        return service->initialize(host->context());
    }

    std::unique_ptr<DawHost> host;
    LX_HXP* service = nullptr;
    std::vector<const char*> registered;
};

TEST_F(ServiceTest, AHostTooOldOrUnknownGetsNoRegistration)
{
    struct Case
    {
        const char* name;
        const char* version;
    };
    for (const Case& c : {Case{"Tavorin", "Version 6.4.9"}, Case{"Quillon", "Version 5.4.9"},
                          Case{"Tavorin Studio", "Version 7.0.3"}, Case{"Cubist", "Version 12.0.0"}}) {
        startHost(hostNamed(c.name, c.version));
        EXPECT_EQ(kResultFalse, initialize()) << c.name << " " << c.version;
        EXPECT_TRUE(host->log().lines().empty()) << c.name << " " << c.version;
        EXPECT_FALSE(service->hasUsbBulk());
        EXPECT_EQ(kResultOk, service->terminate());
        EXPECT_TRUE(host->log().lines().empty());
        service->release();
        service = nullptr;
    }
}

TEST_F(ServiceTest, WithoutTheDriversComponentOnlyTextsAndSkinAreRegistered)
{
    startHost(hostNamed("Quillon", "Version 6.0.2"));
    EXPECT_EQ(kResultFalse, initialize());
    EXPECT_EQ(
        std::vector<std::string>{"localisation custompane_strings.xml table=Custompane languages=8 texts=4"},
        linesStartingWith(*host, "localisation"));
    EXPECT_EQ(std::vector<std::string>{"skin lx62.krf items=11 templates=13"},
              linesStartingWith(*host, "skin"));
    EXPECT_TRUE(registrationLines(*host).empty());
    EXPECT_TRUE(service->flags().newerHostGeneration);
    EXPECT_TRUE(service->flags().olderHostBuild);
    EXPECT_EQ(nullptr, service->getParmlink());
    // Terminating asks the registries to let go of handlers they were never given, which they refuse.
    EXPECT_EQ(kResultOk, service->terminate());
    for (const std::string& line : registrationLines(*host)) {
        EXPECT_NE(std::string::npos, line.find("not registered")) << line;
    }
}

TEST_F(ServiceTest, MissingHostServicesAreSkipped)
{
    DawHostOptions options;
    options.withheld = {"localisation", "skin", "idle", "port"};
    startHost(options);
    registerServer(LX62_USBBULK_MODULE);
    registerServer(LX62_PARMLINK_MODULE);
    EXPECT_EQ(kResultOk, initialize());
    EXPECT_TRUE(linesStartingWith(*host, "localisation").empty());
    EXPECT_TRUE(linesStartingWith(*host, "skin").empty());
    // Without the port registry there is no dependent and no rescan request.
    EXPECT_EQ((std::vector<std::string>{"action add", "project add"}), registrationLines(*host));
    EXPECT_FALSE(service->flags().rescanRequested);
    EXPECT_TRUE(service->flags().createPanesDue);
}

TEST_F(ServiceTest, WithoutTheDeviceMemoryTheHostRegistrationsStayUntilTerminate)
{
    startHost();
    registerServer(LX62_USBBULK_MODULE);
    EXPECT_EQ(kResultFalse, initialize());
    EXPECT_TRUE(service->hasUsbBulk());
    // No emulator: the driver lists nothing, and the extension still watches the list.
    EXPECT_FALSE(service->hasUsbDevice());
    EXPECT_EQ(2u, service->usbBulkObserver()->AddRef() - 1);
    service->usbBulkObserver()->Release();
    EXPECT_EQ(kLaterRegistrations, registrationLines(*host));
    EXPECT_TRUE(service->flags().rescanRequested);
    EXPECT_EQ(nullptr, service->getParmlink());

    host->log().clear();
    EXPECT_EQ(kResultOk, service->terminate());
    EXPECT_EQ(kRemovals, registrationLines(*host));
    // The driver let go of the observer when it was removed.
    EXPECT_EQ(1u, service->usbBulkObserver()->AddRef() - 1);
    service->usbBulkObserver()->Release();
}

TEST_F(ServiceTest, TheDeviceIsOpenedByEitherProductIdAndItsListWatched)
{
    struct Case
    {
        const char* productId;
        bool opened;
        uint16_t recorded;
    };
    registerServer(LX62_USBBULK_MODULE);
    registerServer(LX62_PARMLINK_MODULE);
    for (const Case& c :
         {Case{"0x0062", true, 0x0062}, Case{"0x0162", true, 0x0162}, Case{"0x0063", false, 0}}) {
        lx62::device::testing::DeviceProcess device;
        const std::string socket = lx62::device::testing::testSocketPath("service");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket, {"--product-id", c.productId})) << "lx62-device did not start";
        startHost();
        ASSERT_EQ(kResultOk, initialize()) << c.productId;
        EXPECT_EQ(c.opened, service->hasUsbDevice()) << c.productId;
        EXPECT_EQ(c.recorded, service->deviceRecord().productId) << c.productId;
        // The driver holds the device observer while the device is open, and the list observer always.
        EXPECT_EQ(c.opened ? 3u : 2u, service->usbBulkDevObserver()->AddRef()) << c.productId;
        service->usbBulkDevObserver()->Release();
        EXPECT_EQ(3u, service->usbBulkObserver()->AddRef()) << c.productId;
        service->usbBulkObserver()->Release();
        // The extension's own device memory is on the device when the device is the LX62.
        EXPECT_EQ(c.opened ? S_OK : S_FALSE, service->getParmlink()->isConnected()) << c.productId;

        EXPECT_EQ(kResultOk, service->terminate());
        EXPECT_EQ(2u, service->usbBulkDevObserver()->AddRef());
        service->usbBulkDevObserver()->Release();
        service->release();
        service = nullptr;
        host.reset();
        device.stop();
    }
}

TEST_F(ServiceTest, ATerminationTheHostRefusesChangesNothing)
{
    DawHostOptions options;
    options.terminationRefusals = 2;
    startHost(options);
    registerServer(LX62_USBBULK_MODULE);
    registerServer(LX62_PARMLINK_MODULE);
    ASSERT_EQ(kResultOk, initialize());
    ASSERT_NE(nullptr, service->getParmlink());
    host->log().clear();
    EXPECT_EQ(kResultFalse, service->terminate());
    EXPECT_EQ(kResultFalse, service->terminate());
    EXPECT_EQ(std::vector<std::string>(2, "state refused termination"), host->log().lines());
    EXPECT_NE(nullptr, service->getParmlink());
    EXPECT_EQ(kResultOk, service->terminate());
    EXPECT_EQ(kRemovals, registrationLines(*host));
    EXPECT_EQ(nullptr, service->getParmlink());
    // A second initialisation after the termination is a new start.
    host->log().clear();
    EXPECT_EQ(kResultOk, service->initialize(host->context()));
    EXPECT_EQ(kLaterRegistrations, registrationLines(*host));
}

TEST_F(ServiceTest, ASecondInitialisationIsRefused)
{
    startHost();
    registerServer(LX62_USBBULK_MODULE);
    registerServer(LX62_PARMLINK_MODULE);
    ASSERT_EQ(kResultOk, initialize());
    host->log().clear();
    EXPECT_EQ(kResultFalse, service->initialize(host->context()));
    EXPECT_TRUE(host->log().lines().empty());
}

TEST_F(ServiceTest, HostNotificationsSetTheirRequests)
{
    startHost();
    registerServer(LX62_USBBULK_MODULE);
    registerServer(LX62_PARMLINK_MODULE);
    ASSERT_EQ(kResultOk, initialize());
    ServiceFlags& flags = service->flags();
    flags.rescanRequested = false;

    // The menu action: asked, then run; the name has three trailing blanks.
    EXPECT_EQ(kResultOk, service->handleAction("Devices", "Audio Hardware Setup   ", true));
    EXPECT_FALSE(flags.toggleSetupWindow);
    EXPECT_TRUE(host->runSetupAction());
    EXPECT_TRUE(flags.toggleSetupWindow);
    EXPECT_EQ(kResultFalse, service->handleAction("Devices", "Audio Hardware Setup", true));
    EXPECT_EQ(kResultFalse, service->handleAction("Device", "Audio Hardware Setup   ", false));

    // A device input port, then the port registry's change: the panes are to be rebuilt.
    host->announcePort(u"LX62 Input 3", "midi", "system");
    host->announcePort(u"LX62 Input 3", "audio", "user");
    host->notifyPortRegistry(1);
    EXPECT_FALSE(flags.rebuildPanesDue);
    host->announcePort(u"LX62 Input 3");
    EXPECT_TRUE(flags.portRegistryChanged);
    host->notifyPortRegistry(1);
    EXPECT_TRUE(flags.rebuildPanesDue);
    EXPECT_FALSE(flags.portRegistryChanged);
    // Message 100: the host's driver changed.
    EXPECT_FALSE(flags.rescanRequested);
    host->notifyPortRegistry(100);
    EXPECT_TRUE(flags.rescanRequested);
}

TEST_F(ServiceTest, DriverAndServerReportsOnlySetFlags)
{
    startHost();
    service = LX_HXP::create();
    ServiceFlags& flags = service->flags();
    // The driver: a list change asks for a rescan, other kinds do not.
    EXPECT_EQ(S_OK, service->usbBulkObserver()->notify(4, nullptr));
    EXPECT_FALSE(flags.rescanRequested);
    EXPECT_EQ(S_OK, service->usbBulkObserver()->notify(kUsbNotifyDeviceListChanged, nullptr));
    EXPECT_TRUE(flags.rescanRequested);
    // The server's status reports.
    struct Case
    {
        StatusKind kind;
        HRESULT answer;
    };
    for (const Case& c : {Case{StatusKind::OperationDone, S_OK}, Case{StatusKind::DevicePresence, S_OK},
                          Case{static_cast<StatusKind>(7), S_FALSE}}) {
        EXPECT_EQ(c.answer, service->deviceStatusObserver()->notify(static_cast<uint32_t>(c.kind), 0, 0));
    }
    EXPECT_FALSE(flags.deviceIdentified);
    EXPECT_FALSE(flags.sampleRateCheckDue);
    service->deviceStatusObserver()->notify(static_cast<uint32_t>(StatusKind::VersionInfo), 0, 24);
    EXPECT_TRUE(flags.deviceIdentified);
    service->deviceStatusObserver()->notify(static_cast<uint32_t>(StatusKind::SampleRate), 0, 96000);
    EXPECT_TRUE(flags.sampleRateCheckDue);
    // The observers answer their own interface and keep counts of their own.
    void* face = nullptr;
    EXPECT_EQ(S_OK, service->memoryObserver()->QueryInterface(IID_IMemObserver, &face));
    EXPECT_EQ(service->memoryObserver(), face);
    EXPECT_EQ(1u, service->memoryObserver()->Release());
    EXPECT_EQ(E_NOINTERFACE, service->memoryObserver()->QueryInterface(IID_IStatusObserver, &face));
    EXPECT_EQ(nullptr, face);
}

TEST_F(ServiceTest, TheServiceAnswersItsOwnInterfacesOnly)
{
    service = LX_HXP::create();
    struct Case
    {
        const FUID& iid;
        bool answered;
    };
    for (const Case& c :
         {Case{FUnknown::iid, true}, Case{IPluginBase::iid, true}, Case{IDependent::iid, true},
          Case{IProjectNotification2::iid, true}, Case{IZelvaneService::iid, true},
          Case{IIdleHandler::iid, true}, Case{IProjectStorageNotification::iid, true},
          Case{IZelvaneServiceGetter::iid, false}, Case{IPlugDevice::iid, false}}) {
        void* face = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.answered ? kResultOk : kNoInterface, service->queryInterface(c.iid, &face));
        if (c.answered) {
            EXPECT_NE(nullptr, face);
            EXPECT_EQ(1u, service->release());
        } else {
            EXPECT_EQ(nullptr, face);
        }
    }
    // The service to the plug-ins: no registrations kept, and no device memory without the server.
    EXPECT_EQ(E_FAIL, service->registerPlugin(nullptr));
    EXPECT_EQ(E_FAIL, service->unregisterPlugin(nullptr));
    EXPECT_EQ(E_FAIL, service->registerController(nullptr));
    EXPECT_EQ(kResultFalse, service->releaseParmlink(nullptr));
    ILXParmlink* memory = reinterpret_cast<ILXParmlink*>(8);
    EXPECT_EQ(kResultFalse, service->createParmlink(&memory));
    EXPECT_EQ(reinterpret_cast<ILXParmlink*>(8), memory);
}

// Through the module's factory, as the host and the plug-ins create the classes.
class FactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        factory = owned(Korvat::Vst::createModuleFactory());
        ASSERT_TRUE(factory);
    }
    template <class I> I* create(const FUID& classId)
    {
        void* obj = nullptr;
        EXPECT_EQ(kResultOk, factory->createInstance(classId, I::iid, &obj));
        return static_cast<I*>(obj);
    }

    IPtr<CPluginFactory> factory;
};

TEST_F(FactoryTest, EveryCreationOfTheServiceHandsOutItsOwnReference)
{
    IZelvaneServiceGetter* getter = create<IZelvaneServiceGetter>(kZelvaneServiceGetterClassId);
    ASSERT_NE(nullptr, getter);
    EXPECT_EQ(nullptr, getter->getService());

    IPluginBase* first = create<IPluginBase>(lx62::extension::kServiceClassId);
    IPluginBase* second = create<IPluginBase>(lx62::extension::kServiceClassId);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<IZelvaneService*>(LX_HXP::instance()), getter->getService());
    // Two holders, two references: the first release leaves the object to the second holder.
    EXPECT_EQ(1u, first->release());
    ASSERT_NE(nullptr, getter->getService());
    EXPECT_EQ(E_FAIL, getter->getService()->registerPlugin(nullptr));
    EXPECT_EQ(0u, second->release());
    EXPECT_EQ(nullptr, getter->getService());
    EXPECT_EQ(nullptr, LX_HXP::instance());

    // A later creation makes a new service object.
    IPluginBase* third = create<IPluginBase>(lx62::extension::kServiceClassId);
    ASSERT_NE(nullptr, getter->getService());
    EXPECT_EQ(0u, third->release());
    EXPECT_EQ(0u, getter->release());
}

TEST_F(FactoryTest, TheTableListsTheThreeClassesInOrder)
{
    PFactoryInfo info{};
    ASSERT_EQ(kResultOk, factory->getFactoryInfo(&info));
    EXPECT_STREQ("Zelvane Corporation", info.vendor);
    EXPECT_STREQ("", info.url);
    EXPECT_STREQ("", info.email);
    EXPECT_EQ(16, info.flags);

    struct Row
    {
        uint8_t cid[16];
        const char* category;
        const char* name;
        const char* version;
    };
    // The class ids in the byte order of their text form.
    const Row rows[] = {
        {{0xF1, 0x88, 0x10, 0x93, 0xFF, 0x45, 0x5C, 0xD5, 0x93, 0x5B, 0xB7, 0x82, 0x24, 0x8D, 0xF0, 0x02},
         "Service",
         "Korvat LX62 Extension",
         "2.1.0.0"},
        {{0x52, 0xC8, 0xAB, 0x1A, 0xB6, 0xFD, 0x4D, 0x2B, 0xA5, 0x89, 0xC6, 0x3F, 0x10, 0x87, 0x45, 0x38},
         "--------",
         "Zelvane Linkwell",
         ""},
        {{0x58, 0x4D, 0x6E, 0xAB, 0xC8, 0xB7, 0xC1, 0x92, 0xB6, 0x8C, 0xE5, 0x81, 0xBC, 0xCE, 0x89, 0x6A},
         "Private",
         "Audio Hardware Setup   ",
         ""},
    };
    ASSERT_EQ(3, factory->countClasses());
    for (int32 i = 0; i < 3; ++i) {
        PClassInfo2 info2{};
        ASSERT_EQ(kResultOk, factory->getClassInfo2(i, &info2));
        EXPECT_EQ(0, std::memcmp(rows[i].cid, info2.cid, 16)) << i;
        EXPECT_EQ(1, info2.cardinality) << i;
        EXPECT_STREQ(rows[i].category, info2.category) << i;
        EXPECT_STREQ(rows[i].name, info2.name) << i;
        EXPECT_STREQ(rows[i].version, info2.version) << i;
        EXPECT_EQ(0u, info2.classFlags) << i;
        EXPECT_STREQ("", info2.vendor) << i;
    }
}

TEST_F(FactoryTest, TheDeviceEntryAsksTheServiceForTheSetupWindow)
{
    IPlugDevice* device = create<IPlugDevice>(lx62::extension::kDeviceClassId);
    ASSERT_NE(nullptr, device);
    EXPECT_STREQ("Hardware", device->getDeviceName());
    const tresult answers[] = {device->deviceOperation4(),  device->deviceOperation5(),
                               device->deviceOperation6(),  device->deviceOperation7(),
                               device->deviceOperation8(),  device->deviceOperation9(),
                               device->deviceOperation11(), device->deviceOperation12()};
    EXPECT_EQ((std::vector<tresult>{0, 0, 0, 1, 1, 0, 1, 1}),
              std::vector<tresult>(std::begin(answers), std::end(answers)));
    // Before the service object exists nothing happens.
    EXPECT_EQ(0, device->deviceOperation10());
    IPluginBase* service = create<IPluginBase>(lx62::extension::kServiceClassId);
    EXPECT_FALSE(LX_HXP::instance()->flags().toggleSetupWindow);
    EXPECT_EQ(0, device->deviceOperation10());
    EXPECT_TRUE(LX_HXP::instance()->flags().toggleSetupWindow);
    service->release();
    device->release();
}

} // namespace
