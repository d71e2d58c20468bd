#include "standins/device/ControlCommand.h"

#include "standins/device/HexText.h"

#include <charconv>
#include <limits>

namespace lx62::device {

namespace {

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\n' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A whole word as a number in [minimum, maximum].
std::optional<int64_t> parseNumber(std::string_view word, int64_t minimum, int64_t maximum)
{
    bool negative = false;
    if (!word.empty() && word.front() == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() ||
        magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    const int64_t number = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<ControlCommand> parseControlCommand(std::string_view line, std::string& error)
{
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) {
        error = "empty command; try \"help\"";
        return std::nullopt;
    }
    const std::string_view verb = words[0];
    const size_t arguments = words.size() - 1;
    ControlCommand command;
    auto number = [&](size_t at, int64_t minimum, int64_t maximum,
                      const char* what) -> std::optional<int64_t> {
        const std::optional<int64_t> value = parseNumber(words[at], minimum, maximum);
        if (!value)
            error = std::string(what) + " must be a number from " + std::to_string(minimum) + " to " +
                    std::to_string(maximum) + ": " + std::string(words[at]);
        return value;
    };
    auto usage = [&](const char* text) -> std::optional<ControlCommand> {
        error = std::string("usage: ") + text;
        return std::nullopt;
    };

    if (verb == "set" || verb == "get") {
        const bool set = verb == "set";
        const size_t required = set ? 3 : 2;
        if (arguments != required && arguments != required + 1)
            return usage(set ? "set PARAM ELEMENT VALUE [INDEX]" : "get PARAM ELEMENT [INDEX]");
        const auto param = number(1, 0, 0xFFFF, "PARAM");
        const auto element = param ? number(2, 0, 0xFFFF, "ELEMENT") : std::nullopt;
        std::optional<int64_t> value = 0;
        if (element && set)
            value =
                number(3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "VALUE");
        std::optional<int64_t> index = 0;
        if (element && value && arguments == required + 1)
            index = number(required + 1, 0, 0xFFFF, "INDEX");
        if (!param || !element || !value || !index)
            return std::nullopt;
        command.kind = set ? ControlCommand::Kind::Set : ControlCommand::Kind::Get;
        command.param = static_cast<uint16_t>(*param);
        command.element = static_cast<uint16_t>(*element);
        command.value = static_cast<int32_t>(*value);
        command.index = static_cast<uint16_t>(*index);
        return command;
    }
    if (verb == "rate") {
        if (arguments != 1)
            return usage("rate HERTZ");
        const auto rate = number(1, 1, 10000000, "HERTZ");
        if (!rate)
            return std::nullopt;
        command.kind = ControlCommand::Kind::Rate;
        command.sampleRate = static_cast<uint32_t>(*rate);
        return command;
    }
    if (verb == "input") {
        if (arguments != 2)
            return usage("input CHANNEL DB|wave");
        const auto channel = number(1, 0, 5, "CHANNEL");
        if (!channel)
            return std::nullopt;
        command.kind = ControlCommand::Kind::Input;
        command.element = static_cast<uint16_t>(*channel);
        if (words[2] == "wave")
            return command;
        const auto decibels = number(2, -80, 0, "DB");
        if (!decibels)
            return std::nullopt;
        command.decibels = static_cast<int32_t>(*decibels);
        return command;
    }
    if (verb == "silent" || verb == "hold") {
        const bool silent = verb == "silent";
        if (arguments != 1 || (words[1] != "on" && words[1] != "off"))
            return usage(silent ? "silent on|off" : "hold on|off");
        command.kind = silent ? ControlCommand::Kind::Silent : ControlCommand::Kind::Hold;
        command.value = words[1] == "on" ? 1 : 0;
        return command;
    }
    if (verb == "send") {
        if (arguments == 0)
            return usage("send HEX...");
        std::string hex;
        for (size_t i = 1; i < words.size(); ++i)
            hex.append(words[i]).push_back(' ');
        std::optional<std::vector<uint8_t>> bytes = parseHexText(hex);
        if (!bytes) {
            error = "send takes pairs of hexadecimal digits, such as F0 7D 10 ... F7";
            return std::nullopt;
        }
        command.kind = ControlCommand::Kind::Send;
        command.bytes = std::move(*bytes);
        return command;
    }
    if (verb == "log") {
        if (arguments == 1 && words[1] == "clear") {
            command.kind = ControlCommand::Kind::ClearLog;
            return command;
        }
        if (arguments != 0)
            return usage("log [clear]");
        command.kind = ControlCommand::Kind::Log;
        return command;
    }
    struct Simple
    {
        std::string_view verb;
        ControlCommand::Kind kind;
    };
    static constexpr Simple kSimple[] = {{"unplug", ControlCommand::Kind::Unplug},
                                         {"plug", ControlCommand::Kind::Plug},
                                         {"status", ControlCommand::Kind::Status},
                                         {"memory", ControlCommand::Kind::Memory},
                                         {"help", ControlCommand::Kind::Help}};
    for (const Simple& simple : kSimple) {
        if (verb != simple.verb)
            continue;
        if (arguments != 0)
            return usage(std::string(simple.verb).c_str());
        command.kind = simple.kind;
        return command;
    }
    error = "unknown command \"" + std::string(verb) + "\"; try \"help\"";
    return std::nullopt;
}

std::string controlCommandHelp()
{
    return "set PARAM ELEMENT VALUE [INDEX]  turn a knob on the panel: store the value and report it\n"
           "get PARAM ELEMENT [INDEX]        read a value of the device's memory\n"
           "memory                           every value of the device's memory, one a line:\n"
           "                                 PARAM ELEMENT INDEX VALUE NAME\n"
           "rate HERTZ                       change the sample rate (44100 ... 192000 set SysFsCode)\n"
           "input CHANNEL DB|wave            a steady signal of DB (-80 ... 0) at input CHANNEL (0-5),\n"
           "                                 or its moving test signal again; meters show it\n"
           "unplug                           pull the USB cable: the host sees the device go\n"
           "plug                             plug it in again\n"
           "silent on|off                    stay plugged in but answer nothing (no replies, no meters,\n"
           "                                 no panel changes), as a device that hangs; off answers again\n"
           "hold on|off                      a host that reads the device late: what the device sends\n"
           "                                 (answers, panel changes; meters aside) waits in order until\n"
           "                                 hold off, while the device goes on taking the host's messages\n"
           "log                              the messages received from the host, in hexadecimal\n"
           "log clear                        empty the log\n"
           "send HEX...                      send raw bytes from the device to the host\n"
           "status                           presence, rate, USB ids, meters (the amp's and the channel\n"
           "                                 strips' last readings), host mode, editor info\n"
           "help                             this list\n"
           "Numbers are decimal or hexadecimal with 0x; VALUE may be negative.\n";
}

} // namespace lx62::device
