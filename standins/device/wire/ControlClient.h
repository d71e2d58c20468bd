// Sends control commands to a running device emulator: what `lx62-device --control` and the
// tests use to turn knobs on the panel, change the sample rate, unplug and read the log.
#pragma once

#include "standins/device/wire/Frame.h"
#include "standins/device/wire/UnixSocket.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace lx62::device::wire {

// One command line (e.g. "set 12 0 100") and the emulator's answer; nullopt with a message in
// `error` when the emulator cannot be reached or does not answer within `timeoutMs`.
std::optional<ControlReply> sendControlCommand(const std::string& socketPath, std::string_view commandLine,
                                               int timeoutMs = 5000, std::string* error = nullptr);

// A control connection kept open over several commands. The emulator serves its clients in the
// order they came: a command sent on a connection that came before a driver's is taken before
// what that driver sent meanwhile, also when both were waiting (a stopped emulator). One thread.
class ControlSession
{
public:
    bool open(const std::string& socketPath, std::string* error = nullptr);
    // Sends the command without waiting for its answer; false once the emulator is gone.
    bool send(std::string_view commandLine);
    // Sends the commands in one write: the emulator takes them one right after the other, with
    // nothing a driver sent between (a panel's turn and a hang right after it, say).
    bool send(std::initializer_list<std::string_view> commandLines);
    // The answer to the oldest command sent and not answered yet.
    std::optional<ControlReply> reply(int timeoutMs, std::string* error = nullptr);

private:
    std::optional<FrameConnection> connection_;
};

} // namespace lx62::device::wire
