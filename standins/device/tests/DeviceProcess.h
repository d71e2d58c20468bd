// A real lx62-device process for integration tests: started on a socket of the test's own,
// stopped with SIGTERM, killed when a test fails half-way, and ended with the test process however
// that ends (ChildProcess). Reusable by every test that needs the device (the server's, the mixer's).
#pragma once

#include "platform/kernel/tests/ChildProcess.h"
#include "protocol/SysExMessages.h"
#include "standins/device/wire/Frame.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lx62::device::testing {

// One value of the device's memory: parameter, element, array index.
struct MemoryAddress
{
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    auto operator<=>(const MemoryAddress&) const = default;
};

struct MemoryValue
{
    int32_t value = 0;
    std::string name;
};

using DeviceMemoryValues = std::map<MemoryAddress, MemoryValue>;

// The emulator's "memory" text as values; lines that are not a value are left out.
DeviceMemoryValues parseMemoryText(const std::string& text);

// What differs between two readings of the whole memory, one readable line each
// ("FxCompDrive 44 element 0: 100 -> 20"), in address order; `expected` addresses are left out.
std::vector<std::string> memoryDifferences(const DeviceMemoryValues& before, const DeviceMemoryValues& after,
                                           const std::vector<MemoryAddress>& expected = {});

// Used by one test thread.
class DeviceProcess
{
public:
    DeviceProcess() = default;
    // Stops the emulator (SIGTERM, then SIGKILL after 2 s).
    ~DeviceProcess();
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;

    // Starts lx62-device listening at `socketPath`, with extra options such as "--rate", and waits
    // (up to 10 s) until it listens.
    bool start(const std::string& socketPath, const std::vector<std::string>& options = {});
    // SIGTERM; the exit status once it ended within `timeoutMs`.
    std::optional<int> stop(int timeoutMs = 5000);
    // SIGKILL, as a crash ends it: its socket file stays behind.
    void kill();
    bool running() const { return running_; }
    pid_t pid() const { return child_.pid(); }

    // One control command; nullopt when the emulator does not answer.
    std::optional<wire::ControlReply> control(const std::string& commandLine) const;
    // The text of a command that must succeed; "" (and a test failure) otherwise.
    std::string mustControl(const std::string& commandLine) const;
    // The value the emulator holds at (param, element) ("get"); 0 and a test failure when it does
    // not answer.
    int32_t value(uint16_t param, uint16_t element = 0) const;
    // Waits until the emulator holds `wanted` at (param, element): the messages sent before have
    // arrived, since the emulator takes them in order.
    bool waitForValue(uint16_t param, uint16_t element, int32_t wanted,
                      std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    // The log of received messages, one hexadecimal line per message.
    std::vector<std::string> log() const;
    // Every value the emulator holds, read in one command ("memory"); empty and a test failure when
    // it does not answer.
    DeviceMemoryValues memory() const;

    // The host's own wait: true once `done` holds, turning whatever loop the host needs meanwhile.
    using HostWait = std::function<bool(const std::function<bool()>& done)>;
    // Stalls the device `count` times in a row, each ended only until a host's read of the whole
    // memory or of (param, element) reached it: the read's answer is held back and goes nowhere in
    // the next stall. `hostSawStall` tells that the host saw the device fall silent. Answers
    // again at the end; a test failure when the host never saw a stall or never read.
    void stallLosingReads(int count, uint16_t param, uint16_t element, const std::function<bool()>& hostSawStall,
                          const HostWait& hostWait) const;

    const std::string& socketPath() const { return socketPath_; }

private:
    kernel::testing::ChildProcess child_;
    std::string socketPath_;
    bool running_ = false;
};

// A fresh socket path for `tag` inside the test's work folder (LX62_TEST_WORK), or in a private
// folder under /tmp when that path would be too long for a socket. The folder exists; the socket
// file does not.
std::string testSocketPath(const std::string& tag);

// The parameter changes among the lines of a log from line `from` on, in order (other messages and
// the ones the device dropped left out).
std::vector<protocol::sysex::ParamChangeFields> paramChangesIn(const std::vector<std::string>& log,
                                                               size_t from = 0);

// How many reads of the whole memory, or of the value at (param, element), are among the lines of
// a log: the reads a host's server asks to settle what it holds.
size_t memoryReadsIn(const std::vector<std::string>& log, uint16_t param, uint16_t element);

// A message as a line of the device's log.
std::string logLine(std::span<const uint8_t> message);

// The lx62-device program of this build.
std::string deviceProgram();

} // namespace lx62::device::testing
