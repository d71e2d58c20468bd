#include "server/receive/MidiReceiveThread.h"

#include <mutex>
#include <type_traits>
#include <variant>

namespace lx62::server {

using lx62::kernel::CriticalSection;

MidiReceiveThread::MidiReceiveThread(ILXParmlink* parmlink, IMeterObserver* meters, IStatusObserver* status)
    : IntervalThread("Receive", kIntervalMs), classifier_(parmlink, meters, status), dumpReader_(parmlink)
{
    start();
}

MidiReceiveThread::~MidiReceiveThread()
{
    shutdown();
}

void MidiReceiveThread::shutdown()
{
    stop();
    std::lock_guard<CriticalSection> guard(lock());
    queue_.clear();
}

void MidiReceiveThread::append(const uint8_t* bytes, uint32_t count)
{
    if (!bytes || stopRequested())
        return;
    std::vector<MidiReceiveData> complete;
    framer_.feed(bytes, count, complete);
    if (!complete.empty()) {
        std::lock_guard<CriticalSection> guard(lock());
        for (MidiReceiveData& message : complete)
            queue_.push_back(std::move(message));
    }
    wake();
}

void MidiReceiveThread::run()
{
    while (true) {
        MidiReceiveData message;
        {
            std::lock_guard<CriticalSection> guard(lock());
            if (queue_.empty() || stopRequested())
                return;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        dispatch(message);
    }
}

bool MidiReceiveThread::hasIntervalWork()
{
    std::lock_guard<CriticalSection> guard(lock());
    return !queue_.empty();
}

void MidiReceiveThread::dispatch(const MidiReceiveData& message)
{
    const sysex::ReceivedMessage decoded = sysex::decodeMessage(message.bytes.data(), message.bytes.size());
    std::visit(
        [this](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, sysex::BulkDump>)
                dumpReader_.apply(content);
            else if constexpr (!std::is_same_v<Content, std::monostate>)
                classifier_.apply(content);
        },
        decoded);
}

} // namespace lx62::server
