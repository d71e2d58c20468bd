// The commands of the emulator's control interface, as one line of text each:
//
//   set PARAM ELEMENT VALUE [INDEX]  turn a knob on the panel: store, and report the change
//   get PARAM ELEMENT [INDEX]        read a value of the device's memory
//   rate HERTZ                       change the sample rate
//   input CHANNEL DB|wave            a steady signal at an input, or its moving test signal
//   unplug | plug                    pull the USB cable / plug it in again
//   silent on|off                    stay plugged in but answer nothing / answer again
//   hold on|off                      what goes to the host (meters aside) waits / goes, in order
//   log [clear]                      the messages received from the host, in hexadecimal
//   send HEX...                      send raw bytes from the device to the host
//   status                           presence, rate, ids, meters, host mode, editor info, effects
//   help                             this list
//
// Numbers are decimal or, with 0x, hexadecimal; VALUE may be negative.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::device {

struct ControlCommand
{
    enum class Kind
    {
        Set,
        Get,
        Memory,
        Rate,
        Input,
        Unplug,
        Plug,
        Silent,
        Hold,
        Log,
        ClearLog,
        Send,
        Status,
        Help,
    };

    Kind kind = Kind::Help;
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    int32_t value = 0; // Set: the value; Silent, Hold: 1 on, 0 off
    uint32_t sampleRate = 0;
    std::optional<int32_t> decibels; // Input: the level; nullopt for the moving test signal
    std::vector<uint8_t> bytes;
};

// nullopt with the reason in `error` for a line that is not a command.
std::optional<ControlCommand> parseControlCommand(std::string_view line, std::string& error);
std::string controlCommandHelp();

} // namespace lx62::device
