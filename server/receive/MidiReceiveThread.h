// The receive path: cuts the bytes the device sends into system-exclusive messages, queues them,
// and applies them on its own thread (the device's reports and dumps to the image, meters, status).
#pragma once

#include "interfaces/IMeterObserver.h"
#include "interfaces/IStatusObserver.h"
#include "portability/IntervalThread.h"
#include "server/link/MidiReceiver.h"
#include "server/receive/BulkDumpReader.h"
#include "server/receive/MidiFramer.h"
#include "server/receive/MidiReceiveData.h"
#include "server/receive/SysExClassifier.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lx62::server {

// Threads: append() on the driver component's notification thread, one chunk at a time; run() on
// its own thread, which makes every observer call a received message causes; shutdown() and
// destruction on the owner's thread. The thread's lock guards the message queue and the stop flag
// and is never held while a message is applied; the framer (with the open tail) is append()'s
// alone, and cuts the chunk under the lock straight into the queue.
class MidiReceiveThread final : public IntervalThread, public MidiReceiver
{
public:
    static constexpr uint32_t kIntervalMs = 50;

    // Starts the thread. The targets must outlive it.
    MidiReceiveThread(DeviceDumps* dumps, IMeterObserver* meters, IStatusObserver* status);
    ~MidiReceiveThread() override;

    void append(const uint8_t* bytes, uint32_t count) override;
    // The bytes appended from now on come from device session `session` (before the device is
    // opened, so that none of its bytes is counted to the session before).
    void sessionOpened(uint32_t session);
    // Stops taking bytes and ends the thread; what is still queued is dropped. Never from run().
    void shutdown();
    // Any thread: a request now waits for the device's answer, which the thread watches for on its
    // interval until it comes or is given up.
    void answerAwaited() { intervalWorkAdded(); }

    // Applies one message the device sent in session `session` (the receive thread's work for each
    // queued message).
    void dispatch(std::span<const uint8_t> message, uint32_t session);
    void dispatch(const MidiReceiveData& message, uint32_t session = 0)
    {
        dispatch(std::span<const uint8_t>(message.bytes), session);
    }

protected:
    void run() override;
    // Every message that arrives wakes the thread: with none queued its interval serves only to
    // give up a request the device left unanswered.
    bool hasIntervalWork() override;

private:
    // Queued messages back to back, with the end of each: under the lock, the thread swaps them
    // for its own emptied pair, so that steady input reuses the same room and allocates nothing.
    struct MessageQueue
    {
        // Room for a burst of messages from the start.
        static constexpr size_t kBytesRoom = 4096;
        static constexpr size_t kMessagesRoom = 64;

        std::vector<uint8_t> bytes;
        std::vector<size_t> ends;
        std::vector<uint32_t> sessions; // each message's

        MessageQueue()
        {
            bytes.reserve(kBytesRoom);
            ends.reserve(kMessagesRoom);
            sessions.reserve(kMessagesRoom);
        }

        void clear()
        {
            bytes.clear();
            ends.clear();
            sessions.clear();
        }
    };

    MessageQueue queue_;
    MessageQueue taken_; // the thread's own
    MidiFramer framer_;
    uint32_t appendSession_ = 0; // under the lock
    SysExClassifier classifier_;
    BulkDumpReader dumpReader_;
    DeviceDumps* dumps_;
};

} // namespace lx62::server
