// A plug-in module in the stand-in host beside a real lx62-device, with the device-memory and USB
// bulk servers registered in the test's registry: where every test of a device-linked plug-in
// starts. The test program defines LX62_PARMLINK_MODULE and LX62_USBBULK_MODULE and links
// lx62_device_testsupport.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerRegistration.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/ZelvaneExtension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace lx62::vst3host::testing {

template <class Base = ::testing::Test> class LinkedPluginTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    // The emulator on a socket named after `tag` (with `options` of lx62-device), and the module of
    // `bundle`.
    void startDeviceAndLoad(const std::string& tag, const std::string& bundle,
                            const std::vector<std::string>& options = {})
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        comInitialized = true;
        const std::string socket = lx62::device::testing::testSocketPath(tag);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket, options)) << "lx62-device did not start";
        std::string error;
        module = Vst3Module::load(bundle, error);
        ASSERT_TRUE(module) << error;
    }

    // The host, with the extension's class manager unless `offer` is false, and the plug-in.
    void createPlugin(bool offer = true)
    {
        host = Korvat::owned(new HostApplication);
        std::string error;
        if (offer) {
            ASSERT_TRUE(offerZelvaneExtension(*host, defaultExtensionModule(), error)) << error;
        }
        plugin = PluginInstance::create(module, error, nullptr, host);
        ASSERT_TRUE(plugin) << error;
        link = Korvat::queryInterfaceAs<IZelvanePlugin>(plugin->getComponent());
        ASSERT_TRUE(link);
    }

    // A device memory of the test's own on the emulator, as the host extension would attach it.
    void createMemory()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         memory.putVoid()));
        ASSERT_EQ(S_OK, memory->initialize());
        ASSERT_EQ(S_OK, memory->connect());
    }

    // Starts the plug-in processing stereo blocks of `block` at `rate`, with a runner for them, and
    // opens its editor in a headless parent (or a real X window), as a host opens it.
    void startProcessingWithEditor(double rate, Korvat::int32 block,
                                   EditorHost::Parent parent = EditorHost::Parent::kHeadless)
    {
        std::string error;
        ASSERT_TRUE(plugin->startProcessing(rate, block, 2, error)) << error;
        ProcessRunner::Options options;
        options.blockSize = block;
        options.sampleRate = rate;
        runner = std::make_unique<ProcessRunner>(*plugin, options);
        editor = EditorHost::open(*plugin, parent, error);
        ASSERT_TRUE(editor) << error;
    }

    // The plain value the plug-in shows for the parameter.
    int32_t shown(Korvat::Vst::ParamID id) const
    {
        Korvat::Vst::IEditController* controller = plugin->getController();
        return static_cast<int32_t>(
            std::lround(controller->normalizedParamToPlain(id, controller->getParamNormalized(id))));
    }

    // One turn of the host's loop: the blocks (whose idle is the host's user-interface timer)
    // and, while it is open, the editor's run loop.
    void turn()
    {
        if (runner) {
            ProcessRunner::Report report;
            runner->run(silence, kTurnBlock, {}, {}, report);
        } else {
            plugin->idle();
        }
        if (editor) {
            editor->runOnce(10);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The host's loop until `done`, within `patience`.
    bool turnUntil(const std::function<bool()>& done,
                   std::chrono::steady_clock::duration patience = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            turn();
        }
        return true;
    }

    void destroyPlugin()
    {
        editor.reset();
        if (runner) {
            runner.reset();
            plugin->stopProcessing();
        }
        link.reset();
        plugin.reset();
    }

    void TearDown() override
    {
        destroyPlugin();
        if (memory) {
            memory->disconnect();
        }
        memory.reset();
        module.reset();
        if (comInitialized) {
            CoUninitialize();
        }
        device.stop();
    }

    lx62::device::testing::DeviceProcess device;
    std::shared_ptr<Vst3Module> module;
    Korvat::IPtr<HostApplication> host;
    std::unique_ptr<PluginInstance> plugin;
    Korvat::IPtr<IZelvanePlugin> link;
    lx62::com::ComPtr<ILXParmlink> memory;
    std::unique_ptr<ProcessRunner> runner;
    std::unique_ptr<EditorHost> editor;
    // The blocks of turn(): stereo silence.
    static constexpr Korvat::int32 kTurnBlock = 512;
    const std::vector<std::vector<float>> silence{2, std::vector<float>(kTurnBlock, 0.0f)};

private:
    bool comInitialized = false;
};

} // namespace lx62::vst3host::testing
