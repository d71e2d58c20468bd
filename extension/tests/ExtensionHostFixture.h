// The service object in process with the stand-in brand host, the real device-memory and USB bulk
// components against the device emulator, and plug-in modules the host offers by class id (their
// processors reach the service object through the service getter, as they do in the real host).
// The test program links the extension's code and exports ModuleResource.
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

class ExtensionHostTest : public ::testing::Test
{
protected:
    static constexpr auto kPatience = std::chrono::seconds(10);

    // The emulator, the host with the plug-in `bundles`, what `prepare` adds to the host, then the
    // service object initialised and the device identified. `name` keeps the named objects and the
    // socket apart from other tests.
    void startHost(const std::string& name, const std::vector<std::string>& bundles,
                   const std::function<void(lx62::dawhost::DawHost&)>& prepare = {},
                   lx62::dawhost::DawHostOptions options = {})
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        comInitialized = true;
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(name).c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath(name);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        registered = true;
        ASSERT_TRUE(device.start(socket));
        host = std::make_unique<lx62::dawhost::DawHost>(std::move(options));
        factory = Korvat::owned(Korvat::Vst::createModuleFactory());
        host->useFactory(factory);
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
        if (prepare) {
            prepare(*host);
        }
        service = LX_HXP::create();
        ASSERT_EQ(Korvat::kResultOk, service->initialize(host->context()));
        ASSERT_TRUE(idleUntil([&] { return service->flags().deviceIdentified.load(); }));
    }

    void TearDown() override
    {
        if (service) {
            service->terminate();
            service->release();
            service = nullptr;
        }
        host.reset();
        factory.reset();
        device.stop();
        if (registered) {
            lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
            lx62::com::unregisterServer(LX62_USBBULK_MODULE);
        }
        if (comInitialized) {
            CoUninitialize();
        }
    }

    // Idle calls every 10 ms until `done` holds: false after the patience ran out.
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

    lx62::device::testing::DeviceProcess device;
    std::unique_ptr<lx62::dawhost::DawHost> host;
    Korvat::IPtr<Korvat::IPluginFactory> factory;
    LX_HXP* service = nullptr;
    bool comInitialized = false;
    bool registered = false;
};

} // namespace lx62::extension::testing
