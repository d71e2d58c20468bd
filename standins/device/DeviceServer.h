// The emulator on its Unix socket: USB bulk components connect as drivers (device state, bytes
// both ways, write completions), tools connect for control commands. One loop thread does all
// the work, so the emulator itself needs no lock.
#pragma once

#include "interfaces/LX62DeviceIds.h"
#include "standins/device/ControlCommand.h"
#include "standins/device/DeviceEmulator.h"
#include "standins/device/ReceiveLog.h"
#include "standins/device/SysExSplitter.h"
#include "standins/device/wire/Frame.h"
#include "standins/device/wire/UnixSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lx62::device {

struct DeviceServerOptions
{
    std::string socketPath;
    uint32_t sampleRate = DeviceEmulator::kDefaultSampleRate;
    uint16_t vendorId = kLx62UsbVendorId;
    uint16_t productId = kLx62UsbProductId1;
    std::chrono::milliseconds meterInterval{50};
    // When set, every message received from the host and every message sent (meters aside).
    std::ostream* trace = nullptr;
    // When set, the file the memory is kept in between runs: read by listen(), written when run()
    // ends.
    std::string memoryFile;
};

// run() on one thread; stop() from any thread or a signal handler.
class DeviceServer
{
public:
    explicit DeviceServer(DeviceServerOptions options);
    // Removes the socket file when it is still the one this server made.
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Takes the memory kept in the memory file, then creates the socket (and its folder); false
    // with a message in `error`.
    bool listen(std::string& error);
    // Serves until stop(), then keeps the memory in the memory file; false with a message in
    // `error` when it could not be kept.
    bool run(std::string& error);
    // Async-signal-safe.
    void stop();

    const std::string& socketPath() const { return options_.socketPath; }

private:
    // A client's output beyond this means it stopped reading; it is dropped.
    static constexpr size_t kMaxClientBacklog = 64u << 20;

    struct Client
    {
        explicit Client(wire::FileDescriptor fd) : connection(std::move(fd)) {}

        wire::FrameConnection connection;
        bool greeted = false;
        wire::WireRole role = wire::WireRole::Driver;
        SysExSplitter splitter;
        bool closing = false;
    };

    void acceptClients();
    // False when the client must go.
    bool serviceFrames(Client& client);
    bool handleFrame(Client& client, const wire::Frame& frame);
    void receiveFromHost(Client& client, std::span<const uint8_t> bytes);
    wire::ControlReply execute(const ControlCommand& command);
    std::string statusText() const;
    std::string memoryText() const;

    // A meter report is neither traced nor held.
    void sendToHost(const Bytes& message, bool meter = false);
    void broadcastState();
    void send(Client& client, const Bytes& frame);
    wire::DeviceState state() const;
    void removeSocketFile();

    DeviceServerOptions options_;
    DeviceEmulator emulator_;
    ReceiveLog log_;
    bool present_ = true;
    // Plugged in but answering nothing (control "silent on").
    bool silent_ = false;
    // A host that reads the device late (control "hold on"): what goes to it, meters aside, waits
    // in `held_` in order while the device goes on taking its messages.
    bool holding_ = false;
    std::vector<Bytes> held_;
    wire::FileDescriptor listener_;
    wire::FileDescriptor wake_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    std::atomic<bool> stopping_{false};
    std::list<Client> clients_;
    std::chrono::steady_clock::time_point nextMeter_{};
};

} // namespace lx62::device
