// Gathers queued messages into asynchronous port writes of at most 65536 bytes, and writes
// synchronous messages once the queue has left.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComPtr.h"
#include "portability/IntervalThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <vector>

namespace lx62::server {

class SendObserverThread;

// Threads: send() from the send thread (queued) and client threads (synchronous); setPort() and
// setHold() from the model service and the send thread; run() on its own thread; writeCompleted()
// on the write-completion thread. The output lock guards the port, the output list, the total and
// the pending and hold flags; it is held during each pass's port writes and synchronous writes.
class OutThread final : public IntervalThread
{
public:
    static constexpr uint32_t kIntervalMs = 20;
    static constexpr uint32_t kMaxWrite = 0x10000;
    // How long a synchronous send waits for pending writes, then for the queue, before it writes anyway.
    static constexpr uint32_t kSyncWaitMs = 5000;
    // How long destruction waits for queued output to leave through a port that is still set.
    static constexpr uint32_t kDrainWaitMs = 5000;

    // A null port is allowed; output then waits for setPort().
    explicit OutThread(IUsbBulkPort* port);
    ~OutThread() override;

    // Queued: copies the bytes onto the output list. Synchronous: writes them at once (mode 1) after
    // the waits above; false at once without a port. True when queued, or written with a
    // non-negative result.
    bool send(const uint8_t* bytes, uint32_t length, bool queued);
    // Moves the write-completion observer from the old port to the new one and holds a reference
    // to the new port. Output queued meanwhile stays queued.
    void setPort(IUsbBulkPort* port);
    // While set, nothing is written, however much is queued; clearing it wakes the thread.
    void setHold(bool hold);
    // Waits until nothing is queued and no write is in flight, at most `timeoutMs`.
    bool waitUntilSent(uint32_t timeoutMs);

    // Called by the write-completion thread after a completion.
    void writeCompleted();

protected:
    void run() override;
    // Only output that could be written now: a held batch, a missing port and an empty list each
    // end by a wake (setHold, setPort, send).
    bool hasIntervalWork() override;

private:
    struct Entry
    {
        std::vector<uint8_t> bytes;
        size_t sent = 0; // bytes already written from the front
    };

    void discardQueued();

    lx62::kernel::CriticalSection outputLock_;
    std::condition_variable_any outputChanged_;
    lx62::com::ComPtr<IUsbBulkPort> port_;
    lx62::com::ComPtr<SendObserverThread> sendObserver_;
    int64_t total_ = 0;
    bool pending_ = false;
    bool hold_ = false;
    std::deque<Entry> outputList_;
};

} // namespace lx62::server
