// Sends control commands to a running device emulator: what `lx62-device --control` and the
// tests use to turn knobs on the panel, change the sample rate, unplug and read the log.
#pragma once

#include "standins/device/wire/Frame.h"

#include <optional>
#include <string>
#include <string_view>

namespace lx62::device::wire {

// One command line (e.g. "set 12 0 100") and the emulator's answer; nullopt with a message in
// `error` when the emulator cannot be reached or does not answer within `timeoutMs`.
std::optional<ControlReply> sendControlCommand(const std::string& socketPath, std::string_view commandLine,
                                               int timeoutMs = 5000, std::string* error = nullptr);

} // namespace lx62::device::wire
