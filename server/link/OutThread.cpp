#include "server/link/OutThread.h"

#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "server/link/SendObserverThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>

namespace lx62::server {

using lx62::kernel::CriticalSection;

OutThread::OutThread(IUsbBulkPort* port) : IntervalThread("Out", kIntervalMs)
{
    // Created whatever the port, so that a port set later also reports its completions.
    sendObserver_ = lx62::com::make<SendObserverThread>(*this);
    if (!sendObserver_)
        throw std::bad_alloc();
    setPort(port);
    start();
}

OutThread::~OutThread()
{
    // What was queued before shutdown still leaves while a port is set. Blocks in flight need no
    // wait: the component frees them itself once the completion observer is gone.
    {
        std::unique_lock<CriticalSection> lock(outputLock_);
        hold_ = false;
        if (port_) {
            wake();
            outputChanged_.wait_for(lock, std::chrono::milliseconds(kDrainWaitMs),
                                    [this] { return outputList_.empty() || !port_; });
        }
    }
    stop();
    setPort(nullptr);
    sendObserver_->detach();
}

bool OutThread::send(const uint8_t* bytes, uint32_t length, bool queued)
{
    if (!bytes || length == 0)
        return false;
    std::unique_lock<CriticalSection> lock(outputLock_);
    if (queued) {
        outputList_.push_back(Entry{std::vector<uint8_t>(bytes, bytes + length), 0});
        total_ += length;
        // While a write is in flight the completion, or else the interval, brings the next pass.
        if (!pending_)
            wake();
        else
            intervalWorkAdded();
        return true;
    }

    // Without a port there is nothing to wait for: the write could not happen anyway.
    if (!port_)
        return false;
    const auto limit = std::chrono::milliseconds(kSyncWaitMs);
    outputChanged_.wait_for(lock, limit, [this] { return !pending_; });
    outputChanged_.wait_for(lock, limit, [this] { return outputList_.empty(); });
    if (!port_)
        return false;
    std::vector<uint8_t> copy(bytes, bytes + length);
    return SUCCEEDED(port_->write(kUsbWriteSync, length, copy.data(), nullptr));
}

void OutThread::setPort(IUsbBulkPort* port)
{
    std::lock_guard<CriticalSection> guard(outputLock_);
    if (port == port_.get())
        return;
    if (port_) {
        port_->advise(kUsbPortAdviseRemove, sendObserver_.get());
        port_.reset();
        // Writes still in flight on the old port will not be reported here any more.
        pending_ = false;
        outputChanged_.notify_all();
    }
    port_ = lx62::com::ComPtr<IUsbBulkPort>(port);
    if (port_) {
        port_->advise(kUsbPortAdviseWriteDone, sendObserver_.get());
        wake();
    }
}

void OutThread::setHold(bool hold)
{
    std::lock_guard<CriticalSection> guard(outputLock_);
    hold_ = hold;
    if (!hold)
        wake();
}

bool OutThread::waitUntilSent(uint32_t timeoutMs)
{
    std::unique_lock<CriticalSection> lock(outputLock_);
    return outputChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return outputList_.empty() && !pending_; });
}

void OutThread::writeCompleted()
{
    {
        std::lock_guard<CriticalSection> guard(outputLock_);
        pending_ = false;
        outputChanged_.notify_all();
    }
    wake();
}

void OutThread::discardQueued()
{
    outputList_.clear();
    total_ = 0;
}

bool OutThread::hasIntervalWork()
{
    std::lock_guard<CriticalSection> guard(outputLock_);
    return !hold_ && total_ > 0 && port_;
}

void OutThread::run()
{
    std::lock_guard<CriticalSection> guard(outputLock_);
    while (!hold_ && total_ > 0 && port_) {
        const auto cb = static_cast<uint32_t>(std::min<int64_t>(total_, kMaxWrite));
        lx62::com::TaskMemory<uint8_t> block(static_cast<uint8_t*>(CoTaskMemAlloc(cb)));
        if (!block)
            break;

        // Fill the block from the front of the list; the last entry copied may be split.
        size_t filled = 0;
        size_t whole = 0;
        size_t partTaken = 0;
        for (const Entry& entry : outputList_) {
            const size_t left = entry.bytes.size() - entry.sent;
            const size_t take = std::min(left, cb - filled);
            std::memcpy(block.get() + filled, entry.bytes.data() + entry.sent, take);
            filled += take;
            if (take < left) {
                partTaken = take;
                break;
            }
            ++whole;
            if (filled == cb)
                break;
        }

        const HRESULT hr = port_->write(kUsbWriteAsync, cb, block.get(), block.get());
        if (SUCCEEDED(hr) || hr == E_PENDING) {
            // Accepted: the block comes back with its completion, which frees it.
            block.release();
            pending_ = true;
            total_ -= cb;
            outputList_.erase(outputList_.begin(), outputList_.begin() + static_cast<ptrdiff_t>(whole));
            if (partTaken)
                outputList_.front().sent += partTaken;
        } else {
            // A refused write loses everything queued: the device simply does not get it.
            discardQueued();
        }
    }
    if (outputList_.empty())
        outputChanged_.notify_all();
}

} // namespace lx62::server
