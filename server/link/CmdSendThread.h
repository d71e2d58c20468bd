// The command queue and the thread that turns queued commands into messages for the output thread.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "interfaces/ModelCommand.h"
#include "portability/IntervalThread.h"
#include "server/link/BulkWriter.h"
#include "server/link/CommandQueue.h"
#include "server/link/SysExEncoder.h"

#include <atomic>
#include <condition_variable>

namespace lx62::server {

// Threads: queue(), sendNow() and endBatch() from any client thread; run() on its own thread;
// construction and destruction by the model service. The thread's lock guards the queue, the
// hand-over flag and the stop flag; it is never held while a message is built or handed over, and
// the output thread's lock is never taken under it.
class CmdSendThread final : public IntervalThread
{
public:
    static constexpr uint32_t kIntervalMs = 200;
    static constexpr uint32_t kBulkPauseMs = 100;

    // Creates the encoder and the output thread on the port, then starts the thread.
    explicit CmdSendThread(IUsbBulkPort* port);
    // Stops the thread, hands what is still queued to the output thread, and lets the output
    // thread send it (bounded) before it goes.
    ~CmdSendThread() override;

    // True when the command was queued or merged; false once stopped, for a command that needs
    // a parameter record and has none, and for a bulk write that one bulk dump cannot carry. A batched
    // command holds the output back until a command without the batch flag (or endBatch()) closes the batch;
    // that call returns once the queue has been handed to the output thread.
    bool queue(ModelCommand type, const void* payload, uint32_t length, bool batch);
    // Closes an open batch without queuing anything (the batch's last command was not queued).
    void endBatch();
    // Waits until everything queued has been handed over, then sends the command without queuing
    // (ParamChange, MeterStart, MeterStop and HostMode are written synchronously).
    bool sendNow(ModelCommand type, const void* payload, uint32_t length);
    // Stops the thread; queue() answers false from now on. What is queued leaves at destruction.
    void stopSending();

    OutThread& outThread() { return encoder_.outThread(); }

protected:
    void run() override;
    // A command without the batch flag wakes the thread; batched ones wait for its interval.
    bool hasIntervalWork() override;

private:
    bool send(const QueuedCommand& command, bool queued);
    // Until the queue is empty and no command is being handed over, or the thread stops.
    void waitUntilHandedOver();

    SysExEncoder encoder_;
    BulkWriter bulkWriter_;
    CommandQueue queue_;
    bool handingOver_ = false;
    std::condition_variable_any handedOver_;
    std::atomic<bool> batchPending_{false};
};

} // namespace lx62::server
