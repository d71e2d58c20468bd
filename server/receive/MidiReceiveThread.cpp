#include "server/receive/MidiReceiveThread.h"

#include <mutex>
#include <type_traits>
#include <variant>

namespace lx62::server {

using lx62::kernel::CriticalSection;

MidiReceiveThread::MidiReceiveThread(DeviceDumps* dumps, IMeterObserver* meters, IStatusObserver* status)
    : IntervalThread("Receive", kIntervalMs), classifier_(meters, status), dumpReader_(dumps), dumps_(dumps)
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
    {
        std::lock_guard<CriticalSection> guard(lock());
        framer_.feed(bytes, count, [this](std::span<const uint8_t> message) {
            queue_.bytes.insert(queue_.bytes.end(), message.begin(), message.end());
            queue_.ends.push_back(queue_.bytes.size());
            queue_.sessions.push_back(appendSession_);
        });
    }
    wake();
}

void MidiReceiveThread::sessionOpened(uint32_t session)
{
    std::lock_guard<CriticalSection> guard(lock());
    appendSession_ = session;
}

void MidiReceiveThread::run()
{
    while (true) {
        {
            std::lock_guard<CriticalSection> guard(lock());
            if (stopRequested())
                return;
            if (queue_.ends.empty())
                break;
            std::swap(queue_, taken_);
        }
        size_t begin = 0;
        for (size_t i = 0; i < taken_.ends.size(); ++i) {
            if (stopRequested())
                break;
            const size_t end = taken_.ends[i];
            dispatch(std::span<const uint8_t>(taken_.bytes).subspan(begin, end - begin), taken_.sessions[i]);
            begin = end;
        }
        taken_.clear();
    }
    // After every answer already read.
    if (dumps_)
        dumps_->giveUpUnanswered();
}

bool MidiReceiveThread::hasIntervalWork()
{
    {
        std::lock_guard<CriticalSection> guard(lock());
        if (!queue_.ends.empty())
            return true;
    }
    return dumps_ && dumps_->awaitsAnswer();
}

void MidiReceiveThread::dispatch(std::span<const uint8_t> message, uint32_t session)
{
    const sysex::ReceivedMessage decoded = sysex::decodeMessage(message.data(), message.size());
    std::visit(
        [this, session](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, sysex::BulkDump>) {
                dumpReader_.apply(content, session);
            } else if constexpr (std::is_same_v<Content, sysex::ParamReport>) {
                // A change the image refuses (unknown id, bad element) changes nothing.
                if (dumps_)
                    dumps_->takeReport(content.paramId, content.element, content.index, content.value,
                                       content.flags, session);
            } else if constexpr (std::is_same_v<Content, sysex::VersionReply>) {
                if (!dumps_ || !dumps_->takeVersionReply(session))
                    classifier_.apply(content);
            } else if constexpr (!std::is_same_v<Content, std::monostate>) {
                classifier_.apply(content);
            }
        },
        decoded);
}

} // namespace lx62::server
