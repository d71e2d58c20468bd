// Each editor family's module (test editor, channel strip, reverb, amp) as a host runs it: the
// plug-in processing audio block by block, its editor view attached to a headless parent, and the
// host's run loop calling the module's timer. The device's plug-ins show the device's meters, not
// levels of their own audio: they are linked to an emulated device (lx62-device, with the device
// memory and USB bulk servers registered in a registry of the benchmark's own), as the host
// extension links them, so that their meters run. Timed per 30 ms idle tick of the editor:
//   IdleTick          the meters have new levels since the last tick (a 30 ms block ran): the
//                     editor's idle, the meters drawn again and presented - goal: no allocation
//   IdleTickChanged   the same with one parameter changed by the host since the last tick (the
//                     next of the first parameters each time): its controls drawn again too -
//                     goal: under 50 allocations
// The counters are the heap allocations of the whole process (every thread, every library, the
// device link's threads too) and the areas presented to the parent per tick. CPU
// time is the module's: waiting for the tick's 30 ms and running the blocks are not timed.
#include "framework/core/tests/AllocationCounter.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPlugView.h"
#include "sdk/base/IRunLoop.h"
#include "sdk/vst/IEditController.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/ZelvaneExtension.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using lx62::vst3host::PluginInstance;
using lx62::vst3host::ProcessRunner;
using lx62::vst3host::Vst3Module;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlock = 1440; // 30 ms
constexpr auto kTick = std::chrono::milliseconds(30);

// The emulated device the device's plug-ins link to, started at first use and kept to the end of
// the process, with a registry and a socket in a folder of its own.
class BenchDevice
{
public:
    // The device, with the control commands `setUp` taken; null when it did not start.
    static BenchDevice* get(const std::vector<std::string>& setUp)
    {
        static auto* device = new BenchDevice();
        if (!device->ready_) {
            return nullptr;
        }
        for (const std::string& command : setUp) {
            if (!device->process_.control(command)) {
                std::fprintf(stderr, "the emulated device did not take \"%s\"\n", command.c_str());
                return nullptr;
            }
        }
        return device;
    }

private:
    BenchDevice()
    {
        char folder[] = "/tmp/lx62-editor-bench-XXXXXX";
        if (!::mkdtemp(folder)) {
            return;
        }
        folder_ = folder;
        const std::string socket = folder_ + "/device.sock";
        ::setenv("LX62_REGISTRY_DIR", (folder_ + "/registry").c_str(), 1);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ready_ = lx62::com::registerServer(LX62_PARMLINK_MODULE) == S_OK &&
                 lx62::com::registerServer(LX62_USBBULK_MODULE) == S_OK && SUCCEEDED(CoInitialize(nullptr)) &&
                 process_.start(socket);
        if (!ready_) {
            std::fprintf(stderr, "the emulated device did not start\n");
        }
    }

    std::string folder_;
    lx62::device::testing::DeviceProcess process_;
    bool ready_ = false;
};

// The host's side of the view: a headless parent that takes what the editor presents, and a run
// loop whose timers the benchmark calls itself, once per tick.
class BenchFrame final : public FObject,
                         public IPlugFrame,
                         public Linux::IRunLoop,
                         public Linux::IHeadlessParent
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && (answerInterface<IPlugFrame>(this, iid, obj) ||
                    answerInterface<Linux::IRunLoop>(this, iid, obj) ||
                    answerInterface<Linux::IHeadlessParent>(this, iid, obj))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult resizeView(IPlugView* view, ViewRect* newSize) override
    {
        return view && newSize ? view->onSize(newSize) : kInvalidArgument;
    }
    tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override
    {
        return kResultTrue;
    }
    tresult unregisterEventHandler(Linux::IEventHandler*) override { return kResultTrue; }
    tresult registerTimer(Linux::ITimerHandler* handler, uint64) override
    {
        timers.emplace_back(handler);
        return kResultTrue;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override
    {
        std::erase_if(timers, [handler](const IPtr<Linux::ITimerHandler>& t) { return t.get() == handler; });
        return kResultTrue;
    }
    void present(int32, int32, int32, int32, const uint32*, int32) override { ++presented; }
    void embeddedSizeChanged(int32, int32) override {}
    TBool nextInput(Linux::HeadlessInput*) override { return false; }
    void cursorChanged(int32) override {}

    // One turn of the host's loop with every timer due.
    void turn()
    {
        for (size_t i = 0; i < timers.size(); ++i) {
            timers[i]->onTimer();
        }
    }

    std::vector<IPtr<Linux::ITimerHandler>> timers;
    int64_t presented = 0;
};

// One plug-in module running with its editor open.
class Family
{
public:
    // `linked`: a device's plug-in, linked to the emulated device (after the control commands
    // `setUp`) before its editor opens.
    Family(const std::string& bundle, bool linked, const std::vector<std::string>& setUp)
    {
        std::string error;
        if (linked && !BenchDevice::get(setUp)) {
            return;
        }
        module_ = Vst3Module::load(bundle, error);
        // The host extension's service, which the device-ready plug-ins ask for even unlinked.
        IPtr<lx62::vst3host::HostApplication> host = owned(new lx62::vst3host::HostApplication);
        if (module_ && lx62::vst3host::offerZelvaneExtension(*host, LX62_EXTENSION_MODULE, error)) {
            plugin_ = PluginInstance::create(module_, error, nullptr, host);
        }
        bool connected = false;
        if (plugin_ && linked && (!link_.link(*plugin_, 0, connected, error) || !connected)) {
            std::fprintf(stderr, "%s: not linked to the device: %s\n", bundle.c_str(), error.c_str());
            return;
        }
        if (!plugin_ || !plugin_->startProcessing(kSampleRate, kBlock, 2, error)) {
            std::fprintf(stderr, "%s: %s\n", bundle.c_str(), error.c_str());
            return;
        }
        ProcessRunner::Options options;
        options.blockSize = kBlock;
        options.sampleRate = kSampleRate;
        runner_ = std::make_unique<ProcessRunner>(*plugin_, options);
        frame_ = owned(new BenchFrame);
        view_ = owned(plugin_->createEditorView());
        if (!view_ || view_->setFrame(frame_) != kResultOk ||
            view_->attached(nullptr, kPlatformTypeX11EmbedWindowID) != kResultOk) {
            std::fprintf(stderr, "%s: the editor did not open\n", bundle.c_str());
            view_ = nullptr;
            return;
        }
        input_.assign(2, std::vector<float>(kBlock));
        next_ = Clock::now();
        for (int i = 0; i < 10; ++i) {
            tick();
        }
    }
    ~Family()
    {
        if (view_) {
            view_->removed();
            view_->setFrame(nullptr);
        }
        view_ = nullptr;
        runner_.reset();
        plugin_.reset();
    }
    bool ok() const { return view_ != nullptr; }

    // A 30 ms block of a tone whose level moves, so that the meters show new levels.
    void runBlock()
    {
        const float level = 0.05f + 0.9f * static_cast<float>(blocks_ * 13 % 97) / 97.0f;
        for (std::vector<float>& channel : input_) {
            for (int32 i = 0; i < kBlock; ++i) {
                channel[static_cast<size_t>(i)] = level * std::sin(0.05f * static_cast<float>(i));
            }
        }
        ++blocks_;
        ProcessRunner::Report report;
        runner_->run(input_, kBlock, {}, {}, report);
    }

    // Waits until the next tick is due, then turns the host's loop.
    void tick()
    {
        next_ += kTick;
        std::this_thread::sleep_until(next_);
        frame_->turn();
    }

    // The host sets one of the first parameters (the next one each time) to a new value.
    void changeParameter()
    {
        Vst::IEditController* controller = plugin_->getController();
        const int32 count = std::min<int32>(controller->getParameterCount(), 10);
        Vst::ParameterInfo info{};
        parameter_ = (parameter_ + 1) % std::max<int32>(count, 1);
        if (controller->getParameterInfo(parameter_, info) != kResultOk) {
            return;
        }
        const double value = std::fmod(controller->getParamNormalized(info.id) + 0.37, 1.0);
        controller->setParamNormalized(info.id, value);
    }

    // Idle ticks with the meters running, after `before` (untimed) each time.
    template <class Before> void time(benchmark::State& state, Before before)
    {
        int64_t allocations = 0;
        const int64_t presentedBefore = frame_->presented;
        for (auto _ : state) {
            state.PauseTiming();
            runBlock();
            before();
            next_ += kTick;
            std::this_thread::sleep_until(next_);
            state.ResumeTiming();
            AllocationCounter::arm();
            frame_->turn();
            allocations += AllocationCounter::disarm();
        }
        state.counters["allocations"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
        state.counters["presented"] = benchmark::Counter(
            static_cast<double>(frame_->presented - presentedBefore), benchmark::Counter::kAvgIterations);
    }

private:
    std::shared_ptr<Vst3Module> module_;
    std::unique_ptr<PluginInstance> plugin_;
    lx62::vst3host::DeviceLink link_;
    std::unique_ptr<ProcessRunner> runner_;
    IPtr<BenchFrame> frame_;
    IPtr<IPlugView> view_;
    std::vector<std::vector<float>> input_;
    Clock::time_point next_;
    int64_t blocks_ = 0;
    int32 parameter_ = 0;
};

// Opened at first use and kept open to the end of the process, as a host keeps a module it uses.
// How a family is opened: its module, linked or not, and the device's set-up for it.
struct FamilyCase
{
    const char* bundle;
    bool linked;
    std::vector<std::string> setUp;
};

Family* family(const FamilyCase& familyCase)
{
    static auto* open = new std::map<std::string, std::unique_ptr<Family>>();
    std::unique_ptr<Family>& slot = (*open)[familyCase.bundle];
    if (!slot) {
        slot = std::make_unique<Family>(familyCase.bundle, familyCase.linked, familyCase.setUp);
    }
    return slot->ok() ? slot.get() : nullptr;
}

void IdleTick(benchmark::State& state, const FamilyCase* familyCase)
{
    Family* f = family(*familyCase);
    if (!f) {
        state.SkipWithError("the module did not open");
        return;
    }
    f->time(state, [] {});
}

void IdleTickChanged(benchmark::State& state, const FamilyCase* familyCase)
{
    Family* f = family(*familyCase);
    if (!f) {
        state.SkipWithError("the module did not open");
        return;
    }
    f->time(state, [f] { f->changeParameter(); });
}

constexpr int kIterations = 100;

// The amp's unit is inserted on input 1 with the lead model, so that its meters hear the input.
const FamilyCase kTestEditor{LX62_TEST_EDITOR_BUNDLE, false, {}};
const FamilyCase kChannelStrip{LX62_CHSTRIP_BUNDLE, true, {}};
const FamilyCase kReverb{LX62_REVERB_BUNDLE, true, {}};
const FamilyCase kAmp{LX62_AMP_BUNDLE, true, {"set 175 0 1", "set 102 0 2"}};

#define EDITOR_VIEW_BENCH(name, familyCase)                                                                  \
    BENCHMARK_CAPTURE(IdleTick, name, &familyCase)->Unit(benchmark::kMicrosecond)->Iterations(kIterations);  \
    BENCHMARK_CAPTURE(IdleTickChanged, name, &familyCase)                                                    \
        ->Unit(benchmark::kMicrosecond)                                                                      \
        ->Iterations(kIterations)

EDITOR_VIEW_BENCH(TestEditor, kTestEditor);
EDITOR_VIEW_BENCH(ChannelStrip, kChannelStrip);
EDITOR_VIEW_BENCH(Reverb, kReverb);
EDITOR_VIEW_BENCH(Amp, kAmp);

} // namespace
