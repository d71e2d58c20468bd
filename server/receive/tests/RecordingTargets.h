// Recording stand-ins (made with make<>()) for what the receive path calls: the Parmlink object's writes and
// dumps, the meter fan-out and the status fan-out. Calls arrive on the receive thread; tests wait for them.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IMeterObserver.h"
#include "interfaces/IStatusObserver.h"
#include "platform/com/ComObject.h"
#include "server/receive/DeviceDumps.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lx62::server::test {

struct ReceivedCall
{
    explicit ReceivedCall(std::string kind = {}) : what(std::move(kind)) {}

    std::string what; // "report", "dump", "meters", "status"
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    int32_t value = 0;
    uint16_t flags = 0;
    std::vector<uint8_t> bytes;  // chunks
    std::vector<int32_t> values; // meters
    uint32_t kind = 0;           // status
    uint32_t session = 0;        // reports and dumps
    uintptr_t first = 0;
    uint32_t second = 0;
    std::vector<std::optional<std::u16string>> texts; // version texts
};

// A report of the device's own change, as the image is handed it.
inline ReceivedCall reportCall(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                               uint32_t session = 0)
{
    ReceivedCall call{"report"};
    call.param = param;
    call.element = element;
    call.value = value;
    call.index = index;
    call.flags = flags;
    call.session = session;
    return call;
}

// Every receiver appends to one log, in the order the calls came.
class CallLog
{
public:
    void add(ReceivedCall call)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            calls_.push_back(std::move(call));
        }
        changed_.notify_all();
    }
    bool waitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return calls_.size() >= count; });
    }
    std::vector<ReceivedCall> calls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceivedCall> calls_;
};

using lx62::com::ComObject;
using lx62::com::ComPtr;
using lx62::com::make;

// Records the three writes; every other operation answers E_NOTIMPL.
// Records the reports and dumps the device sends, a dump with its address in `value`. With
// `holdFirst` the first dump's take waits until release(), as a receive thread kept busy would.
class RecordingDumps final : public DeviceDumps
{
public:
    explicit RecordingDumps(CallLog& log, bool holdFirst = false) : log_(log), holding_(holdFirst) {}
    bool queueRequest(const Request&, uint32_t, const std::function<bool()>& queue) override { return queue(); }
    void take(uint32_t address, std::span<const uint8_t> chunk, uint32_t session) override
    {
        ReceivedCall call{"dump"};
        call.bytes.assign(chunk.begin(), chunk.end());
        call.value = static_cast<int32_t>(address);
        call.session = session;
        log_.add(std::move(call));
        std::unique_lock<std::mutex> lock(holdMutex_);
        held_.wait(lock, [this] { return !holding_; });
    }
    void takeReport(uint16_t param, uint16_t element, uint16_t index, int32_t value, uint16_t flags,
                    uint32_t session) override
    {
        log_.add(reportCall(param, element, value, index, flags, session));
    }
    bool takeVersionReply(uint32_t) override { return false; }
    bool awaitsAnswer() override { return false; }
    void giveUpUnanswered() override {}
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(holdMutex_);
            holding_ = false;
        }
        held_.notify_all();
    }

private:
    CallLog& log_;
    std::mutex holdMutex_;
    std::condition_variable held_;
    bool holding_;
};

class RecordingMeters final : public ComObject<IMeterObserver>
{
public:
    explicit RecordingMeters(CallLog& log) : log_(log) {}
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override
    {
        ReceivedCall call{"meters"};
        if (count)
            call.values.assign(values, values + count);
        log_.add(std::move(call));
        return S_OK;
    }

private:
    CallLog& log_;
};

class RecordingStatus final : public ComObject<IStatusObserver>
{
public:
    explicit RecordingStatus(CallLog& log) : log_(log) {}
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override
    {
        ReceivedCall call{"status"};
        call.kind = kind;
        call.first = first;
        call.second = second;
        if (kind == static_cast<uint32_t>(StatusKind::VersionInfo)) {
            const auto* texts = reinterpret_cast<const char16_t* const*>(first);
            for (int i = 0; i < 3; ++i)
                call.texts.push_back(texts[i] ? std::optional<std::u16string>(texts[i]) : std::nullopt);
        }
        log_.add(std::move(call));
        return S_OK;
    }

private:
    CallLog& log_;
};

} // namespace lx62::server::test
