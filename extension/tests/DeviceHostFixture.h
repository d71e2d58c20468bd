// A fixture for the extension in process: the stand-in brand host, the service object built into
// the test program, the real USB bulk component and device memory, and the device emulator. The
// test names the plug-in modules the host offers (the extension creates its hidden instances from
// them); the device has answered and taken the start's scene when the test begins.
#pragma once

#include "extension/LX_HXP.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "sdk/vst/CPluginFactory.h"
#include "sdk/vst/ModuleEntry.h"
#include "standins/dawhost/DawHost.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lx62::extension::testing {

class DeviceHostFixture : public ::testing::Test
{
protected:
    static constexpr auto kPatience = std::chrono::seconds(10);

    // `name` keeps the socket and the hand-over names apart from other tests'.
    DeviceHostFixture(std::string name, std::vector<std::string> bundles)
        : name(std::move(name)), bundles(std::move(bundles))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(name).c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath(name);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_TRUE(device.start(socket));
        ASSERT_NO_FATAL_FAILURE(deviceStarted(socket));
        host = std::make_unique<lx62::dawhost::DawHost>();
        factory = Korvat::owned(Korvat::Vst::createModuleFactory());
        host->useFactory(factory);
        // The plug-ins ask the host for the service getter, as they do of the real host.
        Korvat::IPluginFactory* classes = factory;
        host->offerClass(kZelvaneServiceGetterClassId, [classes]() -> Korvat::FUnknown* {
            void* made = nullptr;
            return classes->createInstance(kZelvaneServiceGetterClassId.toTUID(), Korvat::FUnknown::iid,
                                           &made) == Korvat::kResultOk
                       ? static_cast<Korvat::FUnknown*>(made)
                       : nullptr;
        });
        std::string error;
        for (const std::string& bundle : bundles) {
            ASSERT_TRUE(host->loadPluginModule(bundle, error)) << error;
        }
        service = LX_HXP::create();
        ASSERT_EQ(Korvat::kResultOk, service->initialize(host->context()));
        // Identified, then the idle call after sends the start's scene: a test acts on the device
        // once it took that, or a change made meanwhile on its panel would be overwritten.
        ASSERT_TRUE(idleUntil([&] {
            return service->flags().deviceIdentified.load() && !service->flags().initialSceneDue.load();
        }));
        ASSERT_TRUE(deviceTookWhatWasSent());
    }
    // The emulator listens and the host has not come yet.
    virtual void deviceStarted(const std::string& /*socket*/) {}
    void TearDown() override
    {
        if (service) {
            service->terminate();
            service->release();
        }
        host.reset();
        factory.reset();
        device.stop();
        lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
        lx62::com::unregisterServer(LX62_USBBULK_MODULE);
        CoUninitialize();
    }

    // Idle calls (10 ms apart) until `done`; false after kPatience.
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > kPatience) {
                return false;
            }
            host->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Everything the extension sent so far has reached the device: a write of a value it already
    // holds, sent after, arrives last, since the server sends in order and the emulator takes
    // messages in order. An answer to a request sent before (a version request repeated while the
    // device was slow) says nothing of what was sent after it.
    bool deviceTookWhatWasSent()
    {
        constexpr uint16_t kMarkParam = 2; // ChPhaseOnf
        constexpr uint16_t kMarkElement = 5;
        ILXParmlink* memory = service->getParmlink();
        int32_t held = 0;
        const size_t from = device.log().size();
        if (memory->getValue(kMarkParam, kMarkElement, &held, 0) != S_OK ||
            memory->setValue(kMarkParam, kMarkElement, held, 0, 0, true) != S_OK) {
            return false;
        }
        return idleUntil([&] {
            for (const auto& change : lx62::device::testing::paramChangesIn(device.log(), from)) {
                if (change.param == kMarkParam && change.element == kMarkElement && change.value == held) {
                    return true;
                }
            }
            return false;
        });
    }
    // The open windows of that title.
    std::vector<Korvat::IPtr<lx62::dawhost::StandInWindow>> windowsTitled(const std::string& title)
    {
        std::vector<Korvat::IPtr<lx62::dawhost::StandInWindow>> found;
        for (const auto& window : host->windows().current()) {
            if (window->isOpen() && window->getTitle() == title) {
                found.push_back(window);
            }
        }
        return found;
    }

    std::string name;
    std::vector<std::string> bundles;
    lx62::device::testing::DeviceProcess device;
    std::unique_ptr<lx62::dawhost::DawHost> host;
    Korvat::IPtr<Korvat::IPluginFactory> factory;
    LX_HXP* service = nullptr;
};

} // namespace lx62::extension::testing
