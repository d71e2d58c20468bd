#include "standins/usbbulk/DeviceConnection.h"

#include "standins/device/wire/UnixSocket.h"

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace lx62::usbbulk {

namespace {

using Clock = std::chrono::steady_clock;

// Attempts follow each other at kReconnectInterval for this long after a change in the socket's
// folder or a lost connection.
constexpr std::chrono::milliseconds kBusyRetryTime{3000};
// Else an attempt now and then in case a change went unseen.
constexpr std::chrono::milliseconds kQuietRetryInterval{5000};

// Wakes on names made, moved in or changed in the folder of a socket path (the emulator binding
// its socket). Not valid when the folder cannot be watched.
class FolderWatch
{
public:
    explicit FolderWatch(const std::string& socketPath)
    {
        const size_t slash = socketPath.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : socketPath.substr(0, slash);
        socketName_ = slash == std::string::npos ? socketPath : socketPath.substr(slash + 1);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Takes the events; true when one was about the socket's name (or events were lost), so that
    // other files coming and going in the folder start no round of attempts.
    bool drain() const
    {
        bool socket = false;
        alignas(inotify_event) char events[4096];
        ssize_t got = 0;
        while ((got = ::read(fd_, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && socketName_ == event->name))
                    socket = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return socket;
    }

private:
    int fd_ = -1;
    std::string socketName_;
};

HubEvent stateEvent(HubEvent::Kind kind, uint64_t generation = 0)
{
    HubEvent event;
    event.kind = kind;
    event.generation = generation;
    return event;
}

} // namespace

std::shared_ptr<DeviceConnection> DeviceConnection::start(std::string socketPath,
                                                          std::chrono::milliseconds firstContact)
{
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        return nullptr;
    std::shared_ptr<ObserverHub> hub = ObserverHub::start();
    if (!hub) {
        ::close(wakeFd);
        return nullptr;
    }
    auto connection = std::make_shared<DeviceConnection>(std::move(socketPath), hub, wakeFd);
    {
        std::lock_guard<std::mutex> guard(connection->mutex_);
        // The thread shares the connection, so a stop from a notification leaves it nothing dangling.
        connection->thread_ = lx62::com::ModuleThread([self = connection] {
            ::pthread_setname_np(::pthread_self(), "usb-line");
            self->run();
        });
    }
    if (!connection->thread_.started()) {
        hub->stop();
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(connection->mutex_);
    connection->changed_.wait_for(lock, firstContact, [&] { return connection->contacted_; });
    connection->starting_ = false;
    return connection;
}

DeviceConnection::DeviceConnection(std::string socketPath, std::shared_ptr<ObserverHub> hub, int wakeFd)
    : socketPath_(std::move(socketPath)), hub_(std::move(hub)), wakeFd_(wakeFd)
{
}

DeviceConnection::~DeviceConnection()
{
    ::close(wakeFd_);
}

void DeviceConnection::stop()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    wakeThread();
    if (thread_.isCurrent())
        thread_.release();
    else
        thread_.join();
    hub_->stop();
}

DeviceConnection::Status DeviceConnection::status() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return {reachable_, present_, state_, generation_};
}

bool DeviceConnection::isCurrent(uint64_t generation) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return present_ && generation == generation_;
}

void DeviceConnection::wakeThread()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

HRESULT DeviceConnection::queueWrite(uint64_t generation, std::span<const uint8_t> bytes, Pending pending,
                                     uint32_t& sequence)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_ || !present_ || generation != generation_)
            return E_FAIL;
        if (bytesInFlight_ + bytes.size() > kMaxBytesInFlight)
            return E_FAIL;
        sequence = nextSequence_++;
        pending.size = bytes.size();
        bytesInFlight_ += bytes.size();
        inFlight_.emplace(sequence, std::move(pending));
        outgoing_.push_back(wire::encodeWrite(sequence, bytes));
    }
    wakeThread();
    return S_OK;
}

HRESULT DeviceConnection::writeSync(uint64_t generation, std::span<const uint8_t> bytes)
{
    auto slot = std::make_shared<SyncSlot>();
    Pending pending;
    pending.sync = slot;
    uint32_t sequence = 0;
    if (const HRESULT hr = queueWrite(generation, bytes, std::move(pending), sequence); FAILED(hr))
        return hr;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, kSyncWriteTimeout, [&] { return slot->done || stopping_; })) {
        if (const auto found = inFlight_.find(sequence); found != inFlight_.end()) {
            bytesInFlight_ -= found->second.size;
            inFlight_.erase(found);
        }
        return E_FAIL;
    }
    return slot->done ? slot->result : E_FAIL;
}

HRESULT DeviceConnection::writeAsync(uint64_t generation, const void* port, std::span<const uint8_t> bytes,
                                     void* cookie, void* buffer)
{
    Pending pending;
    pending.port = port;
    pending.cookie = cookie;
    pending.buffer = buffer;
    uint32_t sequence = 0;
    return queueWrite(generation, bytes, std::move(pending), sequence);
}

void DeviceConnection::markContacted()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!contacted_) {
        contacted_ = true;
        changed_.notify_all();
    }
}

void DeviceConnection::run()
{
    const FolderWatch watch(socketPath_);
    Clock::time_point retryUntil = Clock::now() + kBusyRetryTime;
    std::string lastRefusal;
    while (true) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (stopping_)
                return;
        }
        std::string refusal;
        wire::FileDescriptor fd = wire::connectUnixSocket(socketPath_, &refusal);
        // The driver has no window: a socket it will not trust is said where a terminal or log sees it.
        if (refusal != lastRefusal && !refusal.empty())
            std::fprintf(stderr, "lx62_usbbulk: no device: refused %s\n", refusal.c_str());
        lastRefusal = refusal;
        if (fd && wire::setNonBlocking(fd.get())) {
            serve(std::move(fd));
            connectionLost();
            retryUntil = Clock::now() + kBusyRetryTime;
        } else {
            markContacted();
        }
        // Until the emulator is back: wait for the next attempt, for a change in the socket's
        // folder, or for stop(). Right after a change (the emulator binds before it listens, or
        // is restarting), or without a watch on the folder, attempts follow each other closely.
        const bool busy = !watch.valid() || Clock::now() < retryUntil;
        pollfd pollers[2] = {{wakeFd_, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
        const auto wait = busy ? kReconnectInterval : kQuietRetryInterval;
        if (::poll(pollers, watch.valid() ? 2 : 1, static_cast<int>(wait.count())) > 0) {
            if (pollers[0].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
            }
            if (watch.valid() && (pollers[1].revents & POLLIN)) {
                if (watch.drain())
                    retryUntil = Clock::now() + kBusyRetryTime;
            }
        }
    }
}

void DeviceConnection::serve(wire::FileDescriptor fd)
{
    wire::FrameConnection connection{std::move(fd)};
    if (!connection.send(wire::encodeHello({wire::kWireVersion, wire::WireRole::Driver})))
        return;
    std::vector<wire::Bytes> outgoing;
    while (true) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (stopping_)
                return;
            outgoing.swap(outgoing_);
        }
        for (const wire::Bytes& frame : outgoing) {
            if (!connection.send(frame))
                return;
        }
        outgoing.clear();
        pollfd pollers[2] = {
            {connection.fd(), static_cast<short>(POLLIN | (connection.wantsWrite() ? POLLOUT : 0)), 0},
            {wakeFd_, POLLIN, 0}};
        if (::poll(pollers, 2, -1) < 0)
            continue;
        if (pollers[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        if ((pollers[0].revents & POLLOUT) && !connection.flush())
            return;
        if (pollers[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const bool open = connection.readable();
            while (std::optional<wire::FrameView> frame = connection.nextFrameView()) {
                if (!handleFrame(*frame))
                    return;
            }
            if (!open || connection.broken())
                return;
        }
    }
}

bool DeviceConnection::handleFrame(const wire::FrameView& frame)
{
    switch (frame.type) {
    case wire::FrameType::State: {
        const std::optional<wire::DeviceState> state = wire::decodeState(frame.payload);
        if (!state)
            return false;
        applyState(*state);
        return true;
    }
    case wire::FrameType::Data: {
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!present_)
                return true;
            generation = generation_;
        }
        hub_->postReceived(generation, frame.payload);
        return true;
    }
    case wire::FrameType::WriteDone: {
        const std::optional<wire::WriteDone> done = wire::decodeWriteDone(frame.payload);
        if (!done)
            return false;
        Pending pending;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            const auto found = inFlight_.find(done->sequence);
            if (found == inFlight_.end())
                return true; // a synchronous write that gave up waiting
            pending = std::move(found->second);
            inFlight_.erase(found);
            bytesInFlight_ -= pending.size;
            if (pending.sync) {
                pending.sync->done = true;
                pending.sync->result = done->status == wire::WriteStatus::Delivered ? S_OK : E_FAIL;
            }
        }
        if (pending.sync) {
            changed_.notify_all();
            return true;
        }
        HubEvent event;
        event.kind = HubEvent::Kind::WriteDone;
        event.owner = pending.port;
        event.cookie = pending.cookie;
        event.buffer = pending.buffer;
        hub_->post(std::move(event));
        return true;
    }
    default:
        return false;
    }
}

void DeviceConnection::applyState(const wire::DeviceState& state)
{
    std::vector<HubEvent> events;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const bool wasPresent = present_;
        const uint32_t oldRate = state_.sampleRate;
        reachable_ = true;
        present_ = state.present;
        state_ = state;
        if (present_ && !wasPresent)
            ++generation_;
        if (present_ != wasPresent && !starting_)
            events.push_back(stateEvent(HubEvent::Kind::DeviceListChanged));
        if (present_ && wasPresent && state.sampleRate != oldRate)
            events.push_back(stateEvent(HubEvent::Kind::DeviceChanged, generation_));
        if (!contacted_)
            contacted_ = true;
    }
    changed_.notify_all();
    for (HubEvent& event : events)
        hub_->post(std::move(event));
}

void DeviceConnection::connectionLost()
{
    std::vector<HubEvent> events;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A driver completes every transfer it took, also when the device goes: the client
        // frees its buffers on the completion.
        for (auto& [sequence, pending] : inFlight_) {
            if (pending.sync) {
                pending.sync->done = true;
                pending.sync->result = E_FAIL;
                continue;
            }
            HubEvent event;
            event.kind = HubEvent::Kind::WriteDone;
            event.owner = pending.port;
            event.cookie = pending.cookie;
            event.buffer = pending.buffer;
            events.push_back(std::move(event));
        }
        inFlight_.clear();
        outgoing_.clear();
        bytesInFlight_ = 0;
        const bool wasPresent = present_;
        reachable_ = false;
        present_ = false;
        if (wasPresent && !starting_)
            events.push_back(stateEvent(HubEvent::Kind::DeviceListChanged));
        contacted_ = true;
    }
    changed_.notify_all();
    for (HubEvent& event : events)
        hub_->post(std::move(event));
}

} // namespace lx62::usbbulk
