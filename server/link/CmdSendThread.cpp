#include "server/link/CmdSendThread.h"

#include "platform/kernel/Wait.h"

#include <mutex>

namespace lx62::server {

using lx62::kernel::CriticalSection;

CmdSendThread::CmdSendThread(IUsbBulkPort* port)
    : IntervalThread("Send", kIntervalMs), encoder_(port), bulkWriter_(encoder_)
{
    start();
}

CmdSendThread::~CmdSendThread()
{
    stopSending();
    // Oldest first, without the pauses; the output thread then gets a bounded time to send it.
    while (true) {
        std::optional<QueuedCommand> command;
        {
            std::lock_guard<CriticalSection> guard(lock());
            command = queue_.pop();
        }
        if (!command)
            break;
        send(*command, true);
    }
}

void CmdSendThread::stopSending()
{
    stop();
    std::lock_guard<CriticalSection> guard(lock());
    handedOver_.notify_all();
}

bool CmdSendThread::queue(ModelCommand type, const void* payload, uint32_t length, bool batch)
{
    if (stopRequested())
        return false;
    std::optional<QueuedCommand> command = QueuedCommand::make(type, payload, length);
    if (!command)
        return false;
    if (batch) {
        encoder_.outThread().setHold(true);
        batchPending_ = true;
    }
    {
        std::lock_guard<CriticalSection> guard(lock());
        const bool merged = type == ModelCommand::ParamChange && queue_.tryMerge(*command->record);
        if (!merged)
            queue_.push(std::move(*command));
    }
    if (batch) {
        intervalWorkAdded();
        return true;
    }
    wake();
    if (batchPending_)
        endBatch();
    return true;
}

void CmdSendThread::endBatch()
{
    wake();
    waitUntilHandedOver();
    encoder_.outThread().setHold(false);
    batchPending_ = false;
}

bool CmdSendThread::sendNow(ModelCommand type, const void* payload, uint32_t length)
{
    std::optional<QueuedCommand> command = QueuedCommand::make(type, payload, length);
    if (!command)
        return false;
    wake();
    waitUntilHandedOver();
    return send(*command, false);
}

void CmdSendThread::waitUntilHandedOver()
{
    std::unique_lock<CriticalSection> guard(lock());
    handedOver_.wait(guard, [this] { return (queue_.empty() && !handingOver_) || stopRequested(); });
}

bool CmdSendThread::send(const QueuedCommand& command, bool queued)
{
    if (encoder_.send(command.type, command.payload(), command.length, queued))
        return true;
    if (!command.isBulkWrite())
        return false;
    const uint32_t address = command.type == ModelCommand::SceneBulkWrite ? BulkWriter::kSceneAddress
                                                                          : BulkWriter::kMorphingTableAddress;
    return bulkWriter_.write(command.bytes.data(), static_cast<uint32_t>(command.bytes.size()), address);
}

bool CmdSendThread::hasIntervalWork()
{
    std::lock_guard<CriticalSection> guard(lock());
    return !queue_.empty();
}

void CmdSendThread::run()
{
    while (true) {
        std::optional<QueuedCommand> command;
        {
            std::lock_guard<CriticalSection> guard(lock());
            if (queue_.empty() || stopRequested())
                return;
            command = queue_.pop();
            handingOver_ = true;
        }
        send(*command, true);
        {
            std::lock_guard<CriticalSection> guard(lock());
            handingOver_ = false;
            if (queue_.empty())
                handedOver_.notify_all();
        }
        // The device needs time to take in a dump before the next command.
        if (command->isBulkWrite())
            lx62::kernel::sleepMs(kBulkPauseMs);
    }
}

} // namespace lx62::server
