// The component's line to the device emulator: one socket connection, kept up by a thread of its
// own that reconnects whenever the emulator comes back, and that turns the emulator's frames into
// device state, received bytes and write completions for the ObserverHub.
#pragma once

#include "platform/com/ModuleThread.h"
#include "standins/device/wire/Frame.h"
#include "standins/device/wire/UnixSocket.h"
#include "standins/usbbulk/ModuleCounter.h"
#include "standins/usbbulk/ObserverHub.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace lx62::usbbulk {

namespace wire = device::wire;

// Threads: the public calls from any thread; the connection thread reads and writes the socket.
// One mutex guards the state, the outgoing frames and the writes in flight; it is never held while
// calling out (events go to the hub after it is released).
class DeviceConnection : public std::enable_shared_from_this<DeviceConnection>
{
public:
    static constexpr std::chrono::milliseconds kReconnectInterval{200};
    static constexpr std::chrono::milliseconds kSyncWriteTimeout{5000};
    // Bytes written and not yet confirmed beyond which writes are refused.
    static constexpr size_t kMaxBytesInFlight = 16u << 20;

    // Starts the connection thread on the emulator's socket and waits up to `firstContact` for the
    // emulator to tell its state, so that a first enumeration sees a device that is there.
    static std::shared_ptr<DeviceConnection> start(std::string socketPath,
                                                   std::chrono::milliseconds firstContact);
    // Ends the connection thread (joined, unless this is that thread, which then ends on its own
    // while the module stays loaded) and the hub; writes in flight are dropped.
    void stop();

    ObserverHub& hub() { return *hub_; }

    struct Status
    {
        bool reachable = false; // the emulator answered
        bool present = false;   // and the device is plugged in
        wire::DeviceState state;
        uint64_t generation = 0; // counts arrivals: objects of an earlier one are stale
    };
    Status status() const;
    // The device of `generation` is still plugged in.
    bool isCurrent(uint64_t generation) const;

    // Returns once the emulator confirmed the bytes: S_OK, or E_FAIL when the device is gone, went
    // away meanwhile, or did not answer within kSyncWriteTimeout.
    HRESULT writeSync(uint64_t generation, std::span<const uint8_t> bytes);
    // S_OK: accepted; the hub then reports kUsbNotifyWriteDone with `cookie` and `buffer` to the
    // write-completion observers of `port`, also when the connection is lost first. E_FAIL: refused,
    // nothing follows.
    HRESULT writeAsync(uint64_t generation, const void* port, std::span<const uint8_t> bytes, void* cookie,
                       void* buffer);

    DeviceConnection(std::string socketPath, std::shared_ptr<ObserverHub> hub, int wakeFd);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

private:
    struct SyncSlot
    {
        bool done = false;
        HRESULT result = E_FAIL;
    };
    struct Pending
    {
        size_t size = 0;
        std::shared_ptr<SyncSlot> sync; // null for an asynchronous write
        const void* port = nullptr;
        void* cookie = nullptr;
        void* buffer = nullptr;
    };

    void run();
    // Serves one connection until it ends or stop().
    void serve(wire::FileDescriptor fd);
    // False on a frame that breaks the protocol.
    bool handleFrame(const wire::FrameView& frame);
    void applyState(const wire::DeviceState& state);
    void connectionLost();
    void markContacted();
    HRESULT queueWrite(uint64_t generation, std::span<const uint8_t> bytes, Pending pending,
                       uint32_t& sequence);
    void wakeThread();

    const std::string socketPath_;
    std::shared_ptr<ObserverHub> hub_;
    int wakeFd_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool starting_ = true;   // arrivals found while start() waits are not reported
    bool contacted_ = false; // the first connection attempt has ended one way or the other
    bool reachable_ = false;
    bool present_ = false;
    wire::DeviceState state_;
    uint64_t generation_ = 0;
    std::vector<wire::Bytes> outgoing_; // swapped with the thread's own list, so both keep their room
    std::map<uint32_t, Pending> inFlight_;
    size_t bytesInFlight_ = 0;
    uint32_t nextSequence_ = 1;

    lx62::com::ModuleThread thread_;
    CountedObject counted_;
};

} // namespace lx62::usbbulk
