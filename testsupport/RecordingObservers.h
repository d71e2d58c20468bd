// Client observers for tests: real reference counts, and every call recorded for the test thread to
// wait for (calls arrive on the server's and the driver's threads). Made with make<>() and held by a
// ComPtr.
#pragma once

#include "interfaces/IMemObserver.h"
#include "interfaces/IMeterObserver.h"
#include "interfaces/IStatusObserver.h"
#include "platform/com/ComObject.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lx62::testsupport {

using lx62::com::ComPtr;
using lx62::com::make;

// Made with make<>() and held by a ComPtr; the count shows the references the server holds.
template <typename Interface> class CountedTestObject : public lx62::com::ComObject<Interface>
{
public:
    ULONG STDMETHODCALLTYPE Release() override
    {
        const std::function<void(ULONG)> released = released_; // the object may go with this call
        const ULONG count = lx62::com::ComObject<Interface>::Release();
        if (released)
            released(count);
        return count;
    }
    ULONG references()
    {
        this->AddRef();
        return lx62::com::ComObject<Interface>::Release();
    }
    // Called after each Release with the count left.
    void onRelease(std::function<void(ULONG)> call) { released_ = std::move(call); }

private:
    std::function<void(ULONG)> released_;
};

// Calls made on other threads, for the test thread to wait for. Any thread.
template <typename Call> class CallRecorder
{
public:
    void add(Call call)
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
    // Until `count` calls satisfy `match`.
    template <typename Match>
    bool waitForMatches(Match match, size_t count = 1,
                        std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), match)) >= count;
        });
    }
    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }
    size_t size()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

struct MemCall
{
    uint16_t param;
    uint16_t element;
    int32_t value;
    std::u16string text;
};

class RecordingMemObserver final : public CountedTestObject<IMemObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR text) override
    {
        calls.add({param, element, value, text ? std::u16string(text) : std::u16string()});
        if (reaction)
            reaction(param, element);
        return S_OK;
    }
    CallRecorder<MemCall> calls;
    std::function<void(uint16_t, uint16_t)> reaction;
};

class RecordingMeterObserver final : public CountedTestObject<IMeterObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override
    {
        calls.add(std::vector<int32_t>(values, values + count));
        if (reaction)
            reaction();
        return S_OK;
    }
    CallRecorder<std::vector<int32_t>> calls;
    std::function<void()> reaction;
};

struct StatusCall
{
    uint32_t kind;
    uintptr_t first;
    uint32_t second;
    std::vector<std::u16string> texts; // VersionInfo: the texts that were there
};

class RecordingStatusObserver final : public CountedTestObject<IStatusObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override
    {
        StatusCall call{kind, first, second, {}};
        if (kind == static_cast<uint32_t>(StatusKind::VersionInfo)) {
            const auto* texts = reinterpret_cast<const char16_t* const*>(first);
            for (int i = 0; i < 3; ++i)
                call.texts.push_back(texts[i] ? texts[i] : u"(none)");
        }
        calls.add(std::move(call));
        if (reaction)
            reaction();
        return S_OK;
    }
    CallRecorder<StatusCall> calls;
    std::function<void()> reaction;
};

} // namespace lx62::testsupport
