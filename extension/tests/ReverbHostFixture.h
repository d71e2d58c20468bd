// The service object in process with the stand-in brand host, the three real reverb plug-in
// modules (their processors reach the service through the service getter) and the device
// emulator: identified and with its reverb wrappers bound when a test starts.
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

using namespace Korvat;

inline constexpr const char* kReverbTitle = "Korvat LX62 Sonaris";

class ReverbHostTest : public ::testing::Test
{
protected:
    using DawHost = lx62::dawhost::DawHost;
    using StandInWindow = lx62::dawhost::StandInWindow;
    static constexpr auto kPatience = std::chrono::seconds(10);

    // Names the hand-over objects and the emulator's socket of the test.
    explicit ReverbHostTest(std::string label = "reverbwindow") : label(std::move(label)) {}

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(label).c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath(label);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_TRUE(device.start(socket));
        host = std::make_unique<DawHost>();
        factory = owned(Korvat::Vst::createModuleFactory());
        host->useFactory(factory);
        // The plug-ins ask the host for the service getter, as they do of the real host.
        IPluginFactory* classes = factory;
        host->offerClass(kZelvaneServiceGetterClassId, [classes]() -> FUnknown* {
            void* made = nullptr;
            return classes->createInstance(kZelvaneServiceGetterClassId.toTUID(), FUnknown::iid, &made) ==
                           kResultOk
                       ? static_cast<FUnknown*>(made)
                       : nullptr;
        });
        std::string error;
        for (const char* bundle : {LX62_HALL_BUNDLE, LX62_ROOM_BUNDLE, LX62_PLATE_BUNDLE}) {
            ASSERT_TRUE(host->loadPluginModule(bundle, error)) << error;
        }
        service = LX_HXP::create();
        ASSERT_EQ(kResultOk, service->initialize(host->context()));
        ASSERT_TRUE(idleUntil([&] { return service->flags().deviceIdentified.load(); }));
        ASSERT_NE(nullptr, service->wrappers().at(0)) << "the hall reverb is bound";
        ASSERT_NE(nullptr, service->wrappers().at(1)) << "the room reverb is bound";
    }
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
    std::vector<IPtr<StandInWindow>> reverbWindows()
    {
        std::vector<IPtr<StandInWindow>> found;
        for (const IPtr<StandInWindow>& window : host->windows().current()) {
            if (window->isOpen() && window->getTitle() == kReverbTitle) {
                found.push_back(window);
            }
        }
        return found;
    }

    std::string label;
    lx62::device::testing::DeviceProcess device;
    std::unique_ptr<DawHost> host;
    IPtr<IPluginFactory> factory;
    LX_HXP* service = nullptr;
};

} // namespace lx62::extension::testing
