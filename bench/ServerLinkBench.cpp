// The server's way to the device: a parameter change queued on the send thread until its bytes are
// at the device. The emulator runs in this process on a private socket and registry; the USB bulk
// component is the real module, created through COM. Reported: the latency of single changes
// (median and 99th percentile over 10000) and the sustained rate of distinct changes; and what a
// two-handed fight on one value costs the device: the panel turning every 20 ms while a client
// writes the same value every 20 ms, the requests the server sends and the bytes the device
// answers with (meters aside).
#include "interfaces/IModelService.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/InprocServer.h"
#include "server/parmlink/Parmlink.h"
#include "standins/device/wire/ControlClient.h"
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
    // What went each way since the last call: the device's bytes (meters aside), and the requests
    // it received whose lines start with `kind`'s hexadecimal text.
    struct Traffic
    {
        uint64_t deviceBytes = 0;
        uint64_t memoryReads = 0;
        uint64_t valueReads = 0;
        uint64_t versionRequests = 0;
    };
    Traffic takeTraffic()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(traffic_, Traffic{});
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
                const auto startsWith = [this](const char* hex) { return lastLine_.rfind(hex, 0) == 0; };
                traffic_.memoryReads += startsWith(kMemoryRead) ? 1 : 0;
                traffic_.valueReads += startsWith(kValueRead) ? 1 : 0;
                traffic_.versionRequests += startsWith(kVersionRequest) ? 1 : 0;
            }
            arrived_.notify_all();
        } else if (line_.rfind("> ", 0) == 0) {
            std::lock_guard<std::mutex> guard(mutex_);
            traffic_.deviceBytes += (line_.size() - 1) / 3;
        }
        line_.clear();
        return c;
    }

private:
    // A dump request of the whole memory, a parameter request, a version request.
    static constexpr const char* kMemoryRead = "F0 7D 20 4C 3E 01 01 00 00 00 00 03";
    static constexpr const char* kValueRead = "F0 7D 30 4C 3E 01 01";
    static constexpr const char* kVersionRequest = "F0 7D 30 4C 3E 00 70 02";

    std::string line_;
    std::mutex mutex_;
    Traffic traffic_;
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

// A private registry with the component registered and the emulator serving on a private socket.
class EmulatorRig
{
public:
    EmulatorRig()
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
        listening_ = true;
    }

    ~EmulatorRig()
    {
        if (server_)
            server_->stop();
        if (serverThread_.joinable())
            serverThread_.join();
        server_.reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

    bool listening() const { return listening_; }
    ArrivalWatch& arrivals() { return watch_; }
    const std::string& socketPath() const { return server_->socketPath(); }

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
    std::unique_ptr<lx62::device::DeviceServer> server_;
    std::thread serverThread_;
    bool listening_ = false;
};

// The emulator, and the link with its send thread on the device's port.
class Rig : public EmulatorRig
{
public:
    Rig()
    {
        if (!listening())
            return;
        link_ = std::make_unique<UsbDeviceLink>(std::make_unique<Ignore>(), &ignore_);
        if (!link_->openDevice())
            return;
        sender_ = std::make_unique<CmdSendThread>(link_->port().get());
    }
    ~Rig()
    {
        sender_.reset();
        link_.reset();
    }

    bool ready() const { return sender_ != nullptr; }
    CmdSendThread& sender() { return *sender_; }

private:
    Ignore ignore_;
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

// The panel turns the compressor drive of FX unit 1 every 20 ms while a client (a person's held
// drag) writes the same value every 20 ms, for the given number of seconds. Reported per second of
// the fight: the whole-memory reads, value reads and version requests the device received and the
// bytes it sent (meters aside); and whether the server's image ended at the device's value.
void twoHandedFight(benchmark::State& state)
{
    constexpr uint16_t kDrive = 44;
    constexpr auto kStep = std::chrono::milliseconds(20);
    EmulatorRig rig;
    lx62::device::wire::ControlSession panel;
    if (!rig.listening() || !panel.open(rig.socketPath()) || FAILED(CoInitialize(nullptr))) {
        state.SkipWithError("no device");
        return;
    }
    const lx62::com::ComPtr<Parmlink> link = lx62::com::make<Parmlink>();
    lx62::com::ComPtr<IModelService> service;
    if (!link || link->initialize() != S_OK || link.as(service) != S_OK || link->connect() != S_OK ||
        service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0) != S_OK) {
        state.SkipWithError("not connected");
        return;
    }
    const auto control = [&panel](const std::string& line) {
        return panel.send(line) && panel.reply(5000).has_value();
    };
    const auto seconds = static_cast<int>(state.range(0));
    const int steps = seconds * 1000 / static_cast<int>(kStep.count());
    ArrivalWatch::Traffic traffic;
    bool agrees = false;
    for (auto _ : state) {
        rig.arrivals().takeTraffic();
        const Clock::time_point start = Clock::now();
        std::thread turning([&] {
            for (int i = 0; i < steps; ++i) {
                std::this_thread::sleep_until(start + i * kStep + kStep / 2);
                control("set 44 0 " + std::to_string(20 + i % 60));
            }
        });
        for (int i = 0; i < steps; ++i) {
            std::this_thread::sleep_until(start + i * kStep);
            link->setValue(kDrive, 0, 100 + i % 80, 0, 0, true);
        }
        turning.join();
        // The last answers come in; the image then holds what the device holds.
        int32_t image = -1;
        std::optional<lx62::device::wire::ControlReply> held;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            link->getValue(kDrive, 0, &image, 0);
            held = panel.send("get 44 0") ? panel.reply(5000) : std::nullopt;
            agrees = held && held->ok && held->text == std::to_string(image);
        } while (!agrees && Clock::now() < deadline);
        traffic = rig.arrivals().takeTraffic();
    }
    state.counters["memory_reads_per_s"] = static_cast<double>(traffic.memoryReads) / seconds;
    state.counters["value_reads_per_s"] = static_cast<double>(traffic.valueReads) / seconds;
    state.counters["version_requests_per_s"] = static_cast<double>(traffic.versionRequests) / seconds;
    state.counters["device_bytes_per_s"] = static_cast<double>(traffic.deviceBytes) / seconds;
    state.counters["ends_at_device"] = agrees ? 1 : 0;
    link->disconnect();
}
BENCHMARK(twoHandedFight)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
