// The server's way to the device: a parameter change queued on the send thread until its bytes are
// at the device. The emulator runs in this process on a private socket and registry; the USB bulk
// component is the real module, created through COM. Reported: the latency of single changes
// (median and 99th percentile over 10000) and the sustained rate of distinct changes.
#include "platform/com/InprocServer.h"
#include "standins/device/DeviceServer.h"
#include "standins/device/HexText.h"
#include "server/link/CmdSendThread.h"
#include "server/link/UsbDeviceLink.h"
#include "protocol/ParamTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <thread>
#include <unistd.h>

using namespace lx62::server;
using namespace lx62::protocol;
using Clock = std::chrono::steady_clock;

namespace {

// The emulator's trace, watched line by line: every "< " line is a message the device took in.
class ArrivalWatch final : public std::streambuf
{
public:
    // Blocks until `count` messages have arrived (at most 10 s); the time the last one came.
    std::optional<Clock::time_point> waitFor(uint64_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= count; }))
            return std::nullopt;
        return last_;
    }
    uint64_t count()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return count_;
    }
    std::string lastLine()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lastLine_;
    }

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return 0;
        if (c != '\n') {
            line_.push_back(static_cast<char>(c));
            return c;
        }
        if (line_.rfind("< ", 0) == 0) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                ++count_;
                last_ = Clock::now();
                lastLine_ = line_.substr(2);
            }
            arrived_.notify_all();
        }
        line_.clear();
        return c;
    }

private:
    std::string line_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    uint64_t count_ = 0;
    Clock::time_point last_;
    std::string lastLine_;
};

class Ignore final : public MidiReceiver, public DeviceStatusSink
{
public:
    void append(const uint8_t*, uint32_t) override {}
    void devicePresenceChanged(bool) override {}
    void sampleRateChanged(uint32_t) override {}
    void openDeviceLost() override {}
};

// A private registry with the component registered, the emulator serving on a private socket, and
// the link with its send thread on the device's port.
class Rig
{
public:
    Rig()
    {
        char folder[] = "/tmp/lx62-link-bench-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        folder_ = folder;
        ::setenv("LX62_REGISTRY_DIR", (folder_ + "/registry").c_str(), 1);
        const std::string socket = folder_ + "/device.sock";
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        if (!registerComponent())
            return;

        lx62::device::DeviceServerOptions options;
        options.socketPath = socket;
        options.trace = &trace_;
        server_ = std::make_unique<lx62::device::DeviceServer>(options);
        std::string error;
        if (!server_->listen(error))
            return;
        serverThread_ = std::thread([this] {
            std::string ended;
            server_->run(ended);
        });

        link_ = std::make_unique<UsbDeviceLink>(std::make_unique<Ignore>(), &ignore_);
        if (!link_->openDevice())
            return;
        sender_ = std::make_unique<CmdSendThread>(link_->port().get());
    }

    ~Rig()
    {
        sender_.reset();
        link_.reset();
        if (server_)
            server_->stop();
        if (serverThread_.joinable())
            serverThread_.join();
        server_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    bool ready() const { return sender_ != nullptr; }
    CmdSendThread& sender() { return *sender_; }
    ArrivalWatch& arrivals() { return watch_; }

private:
    static bool registerComponent()
    {
        void* module = ::dlopen(LX62_USBBULK_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return false;
        const auto function =
            reinterpret_cast<DllRegisterServerFunction>(::dlsym(module, "DllRegisterServer"));
        const bool ok = function && function() == S_OK;
        ::dlclose(module);
        return ok;
    }

    std::string folder_;
    ArrivalWatch watch_;
    std::ostream trace_{&watch_};
    Ignore ignore_;
    std::unique_ptr<lx62::device::DeviceServer> server_;
    std::thread serverThread_;
    std::unique_ptr<UsbDeviceLink> link_;
    std::unique_ptr<CmdSendThread> sender_;
};

// Every (parameter, element) that no rule depends on, with a value in range for each step.
std::vector<ParamChangeCommand> distinctChanges(size_t count)
{
    std::vector<ParamChangeCommand> pool;
    for (const ParamDescriptor& d : kParamTable) {
        if (d.ruleSelector != rule::None || d.isArray() || d.linkedId >= 0 || d.maximum <= d.minimum)
            continue;
        for (uint16_t element = 0; element < elementCount(d); ++element)
            pool.push_back({d.id, element, d.minimum, 0});
    }
    std::vector<ParamChangeCommand> changes;
    changes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        ParamChangeCommand change = pool[i % pool.size()];
        const ParamDescriptor& d = kParamTable[change.paramId];
        const auto span = static_cast<int64_t>(d.maximum) - d.minimum + 1;
        change.value = static_cast<int32_t>(d.minimum + static_cast<int64_t>(i / pool.size()) % span);
        changes.push_back(change);
    }
    return changes;
}

void queueToDeviceLatency(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready()) {
        state.SkipWithError("no device");
        return;
    }
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<double> micros;
    micros.reserve(count);
    for (auto _ : state) {
        micros.clear();
        for (size_t i = 0; i < count; ++i) {
            const ParamChangeCommand change{12, static_cast<uint16_t>(i % 6), static_cast<int32_t>(i % 100),
                                            0};
            const uint64_t expected = rig.arrivals().count() + 1;
            const Clock::time_point queued = Clock::now();
            rig.sender().queue(ModelCommand::ParamChange, &change, sizeof change, false);
            const std::optional<Clock::time_point> arrived = rig.arrivals().waitFor(expected);
            if (!arrived) {
                state.SkipWithError("a change did not arrive");
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(*arrived - queued).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(queueToDeviceLatency)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// At most `window` changes on their way at a time, cycling through more (parameter, element)
// pairs than that, so that none is merged: every change must arrive.
void sustainedDistinctChanges(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready()) {
        state.SkipWithError("no device");
        return;
    }
    const size_t count = static_cast<size_t>(state.range(0));
    const uint64_t window = static_cast<uint64_t>(state.range(1));
    const std::vector<ParamChangeCommand> changes = distinctChanges(count);
    double seconds = 0;
    uint64_t delivered = 0;
    for (auto _ : state) {
        const uint64_t before = rig.arrivals().count();
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < count; ++i) {
            if (i >= window && !rig.arrivals().waitFor(before + i - window + 1))
                break;
            rig.sender().queue(ModelCommand::ParamChange, &changes[i], sizeof changes[i], false);
        }
        const std::optional<Clock::time_point> end = rig.arrivals().waitFor(before + count);
        delivered = rig.arrivals().count() - before;
        seconds = std::chrono::duration<double>((end ? *end : Clock::now()) - start).count();
    }
    state.counters["changes_per_s"] = static_cast<double>(delivered) / seconds;
    state.counters["lost"] = static_cast<double>(count - delivered);
}
BENCHMARK(sustainedDistinctChanges)
    ->Args({100000, 256})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
