// The service object's take-over and idle processing in process, with the stand-in brand host, the
// real device-memory and USB bulk components against the device emulator, and the mixer
// application's side of the hand-over on its own thread: the device is taken within the wait,
// windows open and close only in idle, requests made while a step runs are kept, and the device
// goes back to the application when the driver changes or a device never answers.
#include "extension/CPJSwitcherHigh.h"
#include "extension/LX_HXP.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "portability/CMySwitchHandler.h"
#include "portability/CPJSwitcherLow.h"
#include "sdk/vst/CPluginFactory.h"
#include "sdk/vst/ModuleEntry.h"
#include "standins/dawhost/DawHost.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::DawHost;
using lx62::dawhost::StandInWindow;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);

long long msSince(Clock::time_point from)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

// The mixer application's hand-over thread with a main window that lets go at once; counts the
// phases it went through.
class Application
{
public:
    explicit Application(const std::string& prefix) : switcher(prefix)
    {
        auto handler = std::make_unique<CMySwitchHandler>(&Application::callback, this, prefix);
        handler_ = handler.get();
        switcher.start(std::move(handler));
    }

    // True once the application has acquired the device `times` times in all.
    bool waitAcquired(int times)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kPatience, [&] { return acquired >= times; });
    }
    int releaseRequests()
    {
        std::lock_guard<std::mutex> guard(lock);
        return requests;
    }
    int acquisitions()
    {
        std::lock_guard<std::mutex> guard(lock);
        return acquired;
    }

private:
    static void callback(int32_t code, void* data)
    {
        auto* self = static_cast<Application*>(data);
        {
            std::lock_guard<std::mutex> guard(self->lock);
            if (code == kSwitchAcquired) {
                ++self->acquired;
            } else if (code == kSwitchReleaseRequested) {
                ++self->requests;
            }
        }
        self->changed.notify_all();
        if (code == kSwitchReleaseRequested) {
            self->handler_->releaseEvent().set();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    int acquired = 0;
    int requests = 0;
    CMySwitchHandler* handler_ = nullptr;
    CPJSwitcherLow switcher;
};

// True when another thread can take the hand-over mutex within `timeoutMs` (the named mutex is
// recursive, so the test's own thread would always get it).
bool freeForAnotherThread(const std::string& prefix, uint32_t timeoutMs)
{
    bool taken = false;
    std::thread other([&] {
        CPJSwitcherHigh probe(prefix);
        taken = probe.takeOver(timeoutMs);
    });
    other.join();
    return taken;
}

class TakeOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        prefix = lx62::kernel::testing::uniqueName("takeover");
        ::setenv("LX62_HANDOVER_PREFIX", prefix.c_str(), 1);
        socket = lx62::device::testing::testSocketPath("takeover");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        host = std::make_unique<DawHost>();
        host->useFactory(owned(Korvat::Vst::createModuleFactory()));
    }
    void TearDown() override
    {
        if (service) {
            host->stopExtension();
            service->terminate();
            service->release();
            service = nullptr;
        }
        host.reset();
        lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
        lx62::com::unregisterServer(LX62_USBBULK_MODULE);
        CoUninitialize();
        EXPECT_EQ(nullptr, LX_HXP::instance());
    }

    void startService()
    {
        service = LX_HXP::create();
        ASSERT_EQ(kResultOk, service->initialize(host->context()));
    }
    // Idle calls every 10 ms until `done` holds: false after the patience ran out.
    bool idleUntil(const std::function<bool()>& done)
    {
        const Clock::time_point start = Clock::now();
        while (!done()) {
            if (Clock::now() - start > kPatience) {
                return false;
            }
            host->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    size_t windowsOf(const std::string& templateName)
    {
        const auto open = host->windows().current();
        return static_cast<size_t>(std::count_if(open.begin(), open.end(), [&](const auto& window) {
            return window->getTemplate() == templateName && window->isOpen();
        }));
    }
    // Connected and identified, with the application holding the device before.
    void takeOverFrom(Application& application)
    {
        ASSERT_TRUE(application.waitAcquired(1));
        startService();
        const Clock::time_point start = Clock::now();
        host->idle(); // rescan, then connect: waits for the application to let go
        EXPECT_LT(msSince(start), static_cast<long long>(CPJSwitcherHigh::kTakeOverWaitMs));
        ASSERT_TRUE(service->isConnected());
        EXPECT_TRUE(service->ownsHandover()) << "the application let go within the wait";
        EXPECT_EQ(1, application.releaseRequests());
        ASSERT_TRUE(idleUntil([&] { return service->flags().deviceIdentified.load(); }));
    }
    // As above, and the setup window opened in idle.
    void takeOverWithSetupWindow(Application& application)
    {
        ASSERT_NO_FATAL_FAILURE(takeOverFrom(application));
        service->flags().toggleSetupWindow = true;
        host->idle();
        ASSERT_EQ(1u, windowsOf("AudioHardwareSetupPanel"));
    }

    std::string prefix;
    std::string socket;
    std::unique_ptr<DawHost> host;
    LX_HXP* service = nullptr;
};

TEST_F(TakeOverTest, TakesTheDeviceFromTheApplicationAndOpensTheSetupWindowOnlyInIdle)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    device.mustControl("set 12 2 55");
    Application application(prefix);
    takeOverFrom(application);
    EXPECT_EQ(1u, host->log().count("take-over hook"));
    // Once identified, the device gets the default scene (mix-1 level 103).
    EXPECT_TRUE(idleUntil([&] { return device.mustControl("get 12 2") == "103"; }));
    EXPECT_EQ(1u, host->log().count("device add \"Audio Hardware Setup   \""));
    // The port registry and the host mixer.
    EXPECT_EQ(2u, host->log().count("update addDependent"));
    EXPECT_FALSE(service->connectDevice()) << "connected already";
    EXPECT_EQ(1u, host->log().count("take-over hook"));

    ASSERT_TRUE(host->runSetupAction());
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel")) << "the action only asks";
    host->idle();
    ASSERT_EQ(1u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_EQ("Korvat LX62 Hardware Setup", host->windows().current().front()->getTitle());
    EXPECT_TRUE(service->isWindowOpen(0));

    // Asked again while it is open: it comes to the front, no second one.
    ASSERT_TRUE(host->runSetupAction());
    host->idle();
    EXPECT_EQ(1u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_EQ(1u, host->log().count("window AudioHardwareSetupPanel to front"));

    // The person closes it: the slot is free and the action opens it again.
    ASSERT_TRUE(host->windows().closeByPerson("AudioHardwareSetupPanel"));
    EXPECT_FALSE(service->isWindowOpen(0));
    ASSERT_TRUE(host->runSetupAction());
    host->idle();
    EXPECT_EQ(1u, windowsOf("AudioHardwareSetupPanel"));

    // Another driver behaves like an unplugged device: the window closes, the entry goes and the
    // application gets the device back.
    host->selectDriver("Some Other ASIO");
    host->idle();
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_FALSE(service->isWindowOpen(0));
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(1u, host->log().count("device remove \"Audio Hardware Setup   \""));
    EXPECT_TRUE(application.waitAcquired(2));

    // Back to the device's driver: taken again.
    host->selectDriver("Zelvane Korvat USB ASIO");
    host->idle();
    EXPECT_TRUE(service->ownsHandover());
    EXPECT_EQ(2, application.releaseRequests());
    // The window closed by the driver change does not come back by itself.
    host->idle();
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel"));
}

TEST_F(TakeOverTest, ARequestMadeWhileItsStepRunsIsActedOnAtTheNextIdle)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    Application application(prefix);
    takeOverFrom(application);

    // The person asks for the window again while the host is opening it.
    bool askedAgain = false;
    host->windows().setOnOpen([&](StandInWindow&) {
        if (!askedAgain) {
            askedAgain = true;
            service->flags().toggleSetupWindow = true;
        }
    });
    service->flags().toggleSetupWindow = true;
    host->idle();
    ASSERT_TRUE(askedAgain);
    EXPECT_EQ(1u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_TRUE(service->flags().toggleSetupWindow) << "the request made meanwhile is kept";
    host->idle();
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel")) << "and acted on";
    host->windows().setOnOpen(nullptr);
}

TEST_F(TakeOverTest, ADeviceThatNeverAnswersIsLetGoAndTheMutexWithIt)
{
    // No emulator: the device memory links nothing and no version answer ever comes.
    startService();
    ASSERT_TRUE(service->connectDevice());
    EXPECT_TRUE(service->ownsHandover()) << "nobody held the device";
    EXPECT_FALSE(freeForAnotherThread(prefix, 100));
    EXPECT_FALSE(service->flags().deviceIdentified);

    // The rescan after initialisation finds no device: the disconnect is not held up by the
    // missing identification.
    ASSERT_TRUE(idleUntil([&] { return !service->isConnected(); }));
    EXPECT_TRUE(freeForAnotherThread(prefix, 1000));
}

TEST_F(TakeOverTest, TerminatingGivesTheDeviceBack)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    Application application(prefix);
    ASSERT_NO_FATAL_FAILURE(takeOverWithSetupWindow(application));

    EXPECT_EQ(kResultOk, service->terminate());
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(1u, host->log().count("device remove \"Audio Hardware Setup   \""));
    EXPECT_TRUE(application.waitAcquired(2));
}

TEST_F(TakeOverTest, UnpluggingClosesTheWindowsAndGivesTheDeviceBackPluggingTakesItAgain)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    Application application(prefix);
    ASSERT_NO_FATAL_FAILURE(takeOverWithSetupWindow(application));

    // The driver tells of the change on its own thread; the idle call acts.
    device.mustControl("unplug");
    ASSERT_TRUE(idleUntil([&] { return !service->isConnected(); }));
    EXPECT_EQ(0u, windowsOf("AudioHardwareSetupPanel"));
    EXPECT_TRUE(application.waitAcquired(2));

    device.mustControl("plug");
    ASSERT_TRUE(idleUntil([&] { return service->isConnected(); }));
    EXPECT_TRUE(service->ownsHandover());
    EXPECT_TRUE(idleUntil([&] { return service->flags().deviceIdentified.load(); }));
}

TEST_F(TakeOverTest, TheSampleRateDecidesWhetherTheHardwareEffectsRun)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    Application application(prefix);
    takeOverFrom(application);
    // After the initial scene the rate is read once.
    ASSERT_TRUE(idleUntil([&] { return service->flags().dspAvailable.load(); }));
    service->flags().rebuildPanesDue = false;

    struct Step
    {
        const char* rate;
        bool available;
    };
    for (const Step step :
         {Step{"192000", false}, Step{"96000", true}, Step{"176400", false}, Step{"48000", true}}) {
        device.mustControl(std::string("rate ") + step.rate);
        // The device reports the new rate on the server's thread.
        EXPECT_TRUE(idleUntil([&] { return service->flags().dspAvailable.load() == step.available; }))
            << step.rate;
        EXPECT_TRUE(service->flags().rebuildPanesDue.exchange(false)) << step.rate;
    }
}

TEST_F(TakeOverTest, TheMixerAsksForNewPanesWhenItsCountOfInputChannelsChanges)
{
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    Application application(prefix);
    takeOverFrom(application);
    service->flags().rebuildPanesDue = false;

    struct Step
    {
        const char* name;
        bool input;
        bool rebuild;
    };
    for (const Step step :
         {Step{"Audio 1", true, true}, Step{"FX 1", false, false}, Step{"Audio 2", true, true}}) {
        host->addMixerChannel(step.name, step.input);
        EXPECT_EQ(step.rebuild, service->flags().rebuildPanesDue.exchange(false)) << step.name;
    }
    // Another message of the mixer, or the same count again, asks for nothing.
    host->notifyMixer(2);
    host->notifyMixer(1);
    EXPECT_FALSE(service->flags().rebuildPanesDue);
}

} // namespace
