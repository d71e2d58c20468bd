// The extension module as the stand-in brand host loads it: its exports, the registrations a real
// module makes, and the device link it serves a device-linked plug-in (LX62-TestLink) through its
// real service getter, against the emulator.
#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerRegistration.h"
#include "sdk/base/IPluginFactory.h"
#include "standins/dawhost/DawHost.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/StateChunkBytes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::DawHost;
using lx62::dawhost::DawHostOptions;
using lx62::dawhost::KrfArchive;
using lx62::device::testing::DeviceProcess;
using lx62::testsupport::normalizedStateValue;

// The gain plug-in's send level: device parameter 12 (ChSendFxBusLevel in its map), default 103.
constexpr uint16_t kGainDeviceId = 12;
constexpr int32 kGainParameter = 0;

DawHostOptions hostNamed(const char* name, const char* version)
{
    DawHostOptions options;
    options.name = name;
    options.version = version;
    return options;
}

TEST(ExtensionModule, GetPluginFactoryHandsOutOneFactoryWithAReferencePerCall)
{
    void* module = dlopen(LX62_EXTENSION_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(nullptr, getFactory);
    for (const char* name : {"ModuleEntry", "ModuleExit", "ModuleResource"}) {
        EXPECT_NE(nullptr, dlsym(module, name)) << name;
    }
    // Nothing else of the module is visible.
    EXPECT_EQ(nullptr, dlsym(module, "createModuleFactory"));

    IPluginFactory* first = getFactory();
    IPluginFactory* second = getFactory();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1u, first->release());
    EXPECT_EQ(3, second->countClasses());
    EXPECT_EQ(0u, second->release());
    dlclose(module);
}

class ExtensionHostTest : public ::testing::Test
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
        plugin.reset();
        host.reset();
        for (const char* module : registered) {
            lx62::com::unregisterServer(module);
        }
        CoUninitialize();
        if (device.running()) {
            device.stop();
        }
    }
    void registerServers()
    {
        for (const char* module : {LX62_USBBULK_MODULE, LX62_PARMLINK_MODULE}) {
            ASSERT_EQ(S_OK, lx62::com::registerServer(module));
            registered.push_back(module);
        }
    }
    void startHost(DawHostOptions options = {})
    {
        host = std::make_unique<DawHost>(std::move(options));
        std::string error;
        ASSERT_TRUE(host->loadExtension(LX62_EXTENSION_MODULE, error)) << error;
    }
    tresult startExtension()
    {
        std::string error;
        const tresult result = host->startExtension(error);
        EXPECT_NE(kInternalError, result) << error;
        return result;
    }

    DeviceProcess device;
    std::unique_ptr<DawHost> host;
    std::unique_ptr<lx62::vst3host::PluginInstance> plugin;
    std::vector<const char*> registered;
};

TEST_F(ExtensionHostTest, TheHostLoadsTheExtensionWhichRegistersItsTextsAndSkin)
{
    registerServers();
    startHost();
    ASSERT_EQ(kResultOk, startExtension());
    EXPECT_EQ(1u, host->log().count("initialize active"));
    EXPECT_EQ(1u,
              host->log().count("localisation custompane_strings.xml table=Custompane languages=8 texts=4"));
    EXPECT_EQ(1u, host->log().count("skin lx62.krf items=11 templates=13"));
    for (const char* registration :
         {"idle add", "action add", "update addDependent", "port add", "project add"}) {
        EXPECT_EQ(1u, host->log().count(registration)) << registration;
    }
    EXPECT_EQ(1u, host->idleRegistry().handlers.size());
    EXPECT_EQ(1u, host->dependencies().dependentCount(host->portRegistryObject()));

    // The texts: every language of the table, the keys in English.
    const lx62::dawhost::TranslationTable* table = host->localisation().find("Custompane");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(8u, table->languages.size());
    EXPECT_EQ("Clean - Ausgang-Pegel", table->texts.at("Clean Output Level").at("de"));
    EXPECT_EQ("Driveのアウトプットレベル", table->texts.at("Drive Output Level").at("jp"));
    EXPECT_EQ("Nível de Saída da Lead", table->texts.at("Lead Output Level").at("pt"));
    EXPECT_EQ(0u, table->texts.at("Crunch Output Level").count("us"));

    // The skin: its eleven items, Windows bitmaps and PNGs as named, and the templates.
    const lx62::dawhost::Skin* skin = host->skins().find("lx62.krf");
    ASSERT_NE(nullptr, skin);
    std::vector<std::string> items;
    for (const KrfArchive::Item& item : skin->archive.getItems()) {
        items.push_back(item.name);
        const std::string data(item.data.begin(), item.data.end());
        if (item.name.ends_with(".bmp")) {
            EXPECT_EQ("BM", data.substr(0, 2)) << item.name;
        } else if (item.name.ends_with(".png")) {
            EXPECT_EQ("\x89PNG", data.substr(0, 4)) << item.name;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"audioplugback2u.bmp", "box_2.png", "e.png",
                                        "input-hardware-morph.png", "input-hardware_4.png", "knob50cw.png",
                                        "pluginheaderback2.bmp", "pluginheaderback2.png",
                                        "pluginheadermock.bmp", "reset_btn.png", "skin.xml"}),
              items);
    EXPECT_EQ((std::vector<std::string>{
                  "AudioHardwareSetupPanel", "TabSwitch", "HeadphonesView", "OutputRoutingView",
                  "ReverbRoutingView", "MasterLevelView", "SettingsView", "ZelvaneVstEditor",
                  "ZelvaneVstEditor55", "ZelvaneInputHardwareAndOldStyleMixer",
                  "ZelvaneInputHardwareAndOldStyleMixerOnChannelSettingWindow",
                  "ZelvaneInputHardwareAndTavorin7StyleMixer", "ZelvaneInputHardwareContent"}),
              skin->templates);

    host->log().clear();
    EXPECT_EQ(kResultOk, host->stopExtension());
    for (const char* removal :
         {"project remove", "port remove", "update removeDependent", "action remove", "idle remove"}) {
        EXPECT_EQ(1u, host->log().count(removal)) << removal;
    }
    EXPECT_EQ(0u, host->log().count("idle remove of"));
    EXPECT_EQ(0u, host->idleRegistry().handlers.size());
}

TEST_F(ExtensionHostTest, AHostTooOldIsRefusedAndGetsNothing)
{
    registerServers();
    startHost(hostNamed("Tavorin", "Version 6.4.9"));
    EXPECT_EQ(kResultFalse, startExtension());
    EXPECT_EQ(0u, host->log().count("localisation"));
    EXPECT_EQ(0u, host->log().count("skin"));
    EXPECT_EQ(0u, host->log().count("idle add"));
    EXPECT_EQ(1u, host->log().count("initialize refused"));
}

TEST_F(ExtensionHostTest, RepeatedCreationsOfTheServiceKeepItAliveForEveryHolder)
{
    registerServers();
    startHost();
    ASSERT_EQ(kResultOk, startExtension());
    // The host holds one reference; two more holders create the class through the class manager.
    IPtr<FUnknown> getterObject = host->createClass(kZelvaneServiceGetterClassId);
    IPtr<IZelvaneServiceGetter> getter = queryInterfaceAs<IZelvaneServiceGetter>(getterObject);
    ASSERT_TRUE(getter);
    IZelvaneService* service = getter->getService();
    ASSERT_NE(nullptr, service);

    const FUID kServiceClass(0xF1881093, 0xFF455CD5, 0x935BB782, 0x248DF002);
    IPtr<FUnknown> second = host->createClass(kServiceClass);
    IPtr<FUnknown> third = host->createClass(kServiceClass);
    ASSERT_TRUE(second);
    EXPECT_EQ(queryInterfaceAs<IZelvaneService>(second).get(), service);
    EXPECT_EQ(queryInterfaceAs<IZelvaneService>(third).get(), service);

    // The host lets go first; the other holders still use the object.
    EXPECT_EQ(kResultOk, host->stopExtension());
    host->releaseExtension();
    second.reset();
    ASSERT_EQ(service, getter->getService());
    ILXParmlink* memory = nullptr;
    ASSERT_EQ(kResultOk, service->createParmlink(&memory));
    EXPECT_EQ(kResultOk, service->releaseParmlink(memory));
    third.reset();
    EXPECT_EQ(nullptr, getter->getService());
}

TEST_F(ExtensionHostTest, APluginProcessorGetsItsDeviceLinkThroughTheServiceGetter)
{
    const std::string socket = lx62::device::testing::testSocketPath("extension");
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
    registerServers();
    startHost();
    ASSERT_EQ(kResultOk, startExtension());

    // The processor's initialisation asks the class manager for the getter by "UID" and takes a
    // device memory of its own from the service: its state carries the memory's default.
    std::string error;
    plugin = host->loadPlugin(LX62_TEST_LINK_BUNDLE, error);
    ASSERT_TRUE(plugin) << error;
    IPtr<IZelvanePlugin> link = queryInterfaceAs<IZelvanePlugin>(plugin->getComponent());
    ASSERT_TRUE(link);
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    EXPECT_FLOAT_EQ(103.0f / 127.0f, normalizedStateValue(chunk, kGainParameter));

    // A memory from the same service, on the device, attached as the extension attaches its
    // effects: an edit in the plug-in reaches the device.
    IPtr<IZelvaneServiceGetter> getter =
        queryInterfaceAs<IZelvaneServiceGetter>(host->createClass(kZelvaneServiceGetterClassId));
    ASSERT_TRUE(getter);
    ASSERT_NE(nullptr, getter->getService());
    lx62::com::ComPtr<ILXParmlink> memory;
    ASSERT_EQ(kResultOk, getter->getService()->createParmlink(memory.put()));
    ASSERT_EQ(S_OK, memory->connect());
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 2, 0));
    device.mustControl("log clear");
    ASSERT_EQ(kResultOk, plugin->getController()->setParamNormalized(kGainParameter, 40.0 / 127.0));
    EXPECT_TRUE(device.waitForValue(kGainDeviceId, 2, 40))
        << "the device holds " << device.value(kGainDeviceId, 2);

    ASSERT_EQ(0, link->attachDeviceMemory(nullptr, 0, 0));
    memory->disconnect();
    memory.reset();
    link.reset();
    plugin.reset();
    EXPECT_EQ(kResultOk, host->stopExtension());
}

} // namespace
