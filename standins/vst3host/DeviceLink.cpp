#include "standins/vst3host/DeviceLink.h"

#include "interfaces/IMeterObserver.h"
#include "interfaces/IModelService.h"
#include "interfaces/IStatusObserver.h"
#include "platform/com/ComApi.h"
#include "platform/com/ComObject.h"
#include "portability/ReportGap.h"
#include "standins/vst3host/PluginInstance.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lx62::vst3host {

namespace {

// The device answers in order: once its version reply is here, so is the dump asked before it.
constexpr auto kAnswerWait = std::chrono::seconds(3);

} // namespace

// Called on the server's and the driver's threads: only notes what happened.
class DeviceLink::StatusWatch : public lx62::com::ComObject<IStatusObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t, uint32_t second) override
    {
        if (kind == static_cast<uint32_t>(StatusKind::DevicePresence)) {
            present.store(second != 0);
            presenceChanged.store(true);
        } else if (kind == static_cast<uint32_t>(StatusKind::VersionInfo)) {
            std::lock_guard<std::mutex> guard(lock);
            ++answers;
            answered.notify_all();
        }
        return S_OK;
    }

    int answerCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return answers;
    }

    // Whether an answer after the `seen`-th arrives within the wait; only before the host's loop runs.
    bool waitForAnswer(int seen)
    {
        std::unique_lock<std::mutex> guard(lock);
        return answered.wait_for(guard, kAnswerWait, [&] { return answers > seen; });
    }

    std::atomic<bool> present{true};
    std::atomic<bool> presenceChanged{false};

private:
    std::mutex lock;
    std::condition_variable answered;
    int answers = 0;
};

// The device's meter reports, on the server's receive thread: only their coming is noted. The
// gaps are watched from the first report on (the meters run once an editor asked for them).
class DeviceLink::MeterWatch : public lx62::com::ComObject<IMeterObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(const int32_t*, uint32_t) override
    {
        reported.store(true);
        if (gap.heard(ReportGap::nowMs())) {
            answersAgain.store(true);
        }
        return S_OK;
    }

    ReportGap gap;
    std::atomic<bool> reported{false};
    std::atomic<bool> answersAgain{false};
};

DeviceLink::DeviceLink() = default;

DeviceLink::~DeviceLink()
{
    if (!memory_) {
        return;
    }
    lx62::com::ComPtr<IModelService> service;
    if (SUCCEEDED(memory_.as(service)) && service && watch_) {
        service->removeStatusObserver(watch_.get());
    }
    if (service && meters_) {
        service->removeMeterObserver(meters_.get());
    }
    memory_->disconnect();
}

bool DeviceLink::link(const PluginInstance& plugin, uint16_t element, bool& connected, std::string& error)
{
    instance_ = &plugin;
    plugin_ = Korvat::queryInterfaceAs<IZelvanePlugin>(plugin.getComponent());
    if (!plugin_) {
        error = "the plug-in is not device-linked";
        return false;
    }
    if (FAILED(
            CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC, IID_ILXParmlink, memory_.putVoid())) ||
        !memory_ || FAILED(memory_->initialize())) {
        memory_.reset();
        error = "no device memory (is Parmlink_LX62 registered?)";
        return false;
    }
    watch_ = lx62::com::make<StatusWatch>();
    lx62::com::ComPtr<IModelService> service;
    if (FAILED(memory_.as(service)) || !service || FAILED(service->addStatusObserver(watch_.get()))) {
        error = "the device memory reports no device status";
        return false;
    }
    meters_ = lx62::com::make<MeterWatch>();
    service->addMeterObserver(meters_.get());
    // Without a device the memory works all the same: the plug-in is attached, and hears the
    // device once it comes. The first answer is waited for, so the plug-in starts with the
    // device's values; a device that does not answer yet is asked again from the host's loop.
    connected = ask() && watch_->waitForAnswer(answersSeen_);
    if (plugin_->attachDeviceMemory(memory_.get(), element, 0) != 0) {
        error = "the plug-in has no storage to link";
        return false;
    }
    plugin_->setDeviceFlag(connected);
    flag_ = connected;
    away_ = !connected;
    waiting_ = !connected && watch_->present.load();
    return true;
}

bool DeviceLink::ask()
{
    waiting_ = true;
    askedUntil_ = std::chrono::steady_clock::now() + kAnswerWait;
    answersSeen_ = watch_->answerCount();
    if (memory_->isConnected() != S_OK && FAILED(memory_->connect())) {
        return false;
    }
    lx62::com::ComPtr<IModelService> service;
    if (FAILED(memory_.as(service)) || !service) {
        return false;
    }
    // The value of a command travels in its length argument.
    service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
    service->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
    return true;
}

bool DeviceLink::watchesMeters() const
{
    return meters_ && meters_->gap.isWatching();
}

bool DeviceLink::deviceSilent() const
{
    return meters_ && meters_->gap.isSilent();
}

void DeviceLink::follow()
{
    if (!memory_ || !plugin_) {
        return;
    }
    if (watch_->presenceChanged.exchange(false)) {
        if (!watch_->present.load()) {
            // The session has ended with the device: edits no longer reach it, and its meters
            // stop with it, which is no stall.
            meters_->gap.stop();
            meters_->reported.store(false);
            plugin_->setDeviceFlag(false);
            flag_ = false;
            away_ = true;
            waiting_ = false;
            return;
        }
        // A short absence may have come and gone between two calls: the ended session tells.
        if (away_ || memory_->isConnected() != S_OK) {
            ask();
        }
    }
    if (!waiting_) {
        followMeters();
        return;
    }
    if (watch_->answerCount() > answersSeen_) {
        // The dump has put the device's values into the memory, and what differs from the
        // plug-in's has reached it as changes from the device, as a panel's would.
        waiting_ = false;
        plugin_->setDeviceFlag(true);
        flag_ = true;
        away_ = false;
        // A device that went away forgot its meters, and one that was away when the editor asked
        // never heard of them: started now, their gap tells of a stall after its coming.
        lx62::com::ComPtr<IModelService> service;
        if (instance_->editorOpened() && SUCCEEDED(memory_.as(service)) && service) {
            service->startMeters();
        }
    } else if (std::chrono::steady_clock::now() >= askedUntil_) {
        // A device just plugged in may not answer yet: asked again, a wait later.
        ask();
    }
}

void DeviceLink::followMeters()
{
    const int64_t now = ReportGap::nowMs();
    if (!meters_->gap.isWatching()) {
        if (meters_->reported.exchange(false)) {
            meters_->gap.start(now);
        }
        meters_->answersAgain.store(false);
        return;
    }
    meters_->gap.fallsSilent(now);
    if (!meters_->answersAgain.exchange(false) || !flag_) {
        return;
    }
    lx62::com::ComPtr<IModelService> service;
    if (SUCCEEDED(memory_.as(service)) && service) {
        // The device's whole state: every value that differs reaches the plug-in as the device's
        // change, as after a return.
        service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
    }
}

} // namespace lx62::vst3host
