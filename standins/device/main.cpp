// lx62-device: the LX62 device emulator, and the command line that steers a running one.
#include "standins/device/DeviceServer.h"
#include "standins/device/wire/ControlClient.h"
#include "standins/device/wire/SocketPath.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

lx62::device::DeviceServer* gServer = nullptr;

void onSignal(int)
{
    if (gServer)
        gServer->stop();
}

void printHelp()
{
    std::cout
        << "Usage:\n"
           "  lx62-device [OPTIONS]                      run the device emulator\n"
           "  lx62-device --control PATH COMMAND [ARGS]  steer the emulator listening at PATH\n"
           "  lx62-device --tell COMMAND [ARGS]          steer the emulator at the device's socket,\n"
           "                                             found as --socket finds it\n"
           "  lx62-device --help\n"
           "\n"
           "The emulator plays the LX62 for the audio driver's USB bulk component: it listens on a\n"
           "Unix socket, keeps the device's 177-parameter memory, and answers the system-exclusive\n"
           "protocol as the device does (parameter changes and requests, scene, morphing-table and\n"
           "\"All\" dumps, store requests with \"operation done\", the version reply, meters between\n"
           "meter start and stop, effect assign and release, host mode, editor info). Malformed\n"
           "messages are logged and dropped. SIGINT, SIGTERM or SIGHUP stop it and remove its socket.\n"
           "\n"
           "Options:\n"
           "  --socket PATH          where to listen (default: $LX62_DEVICE_SOCKET, else\n"
           "                         $XDG_RUNTIME_DIR/lx62/device.sock, else\n"
           "                         /tmp/lx62-UID/device.sock); mode 0600, a missing\n"
           "                         folder is made with mode 0700 (the default one is refused\n"
           "                         when another user made it), a stale socket is replaced\n"
           "  --rate HERTZ           starting sample rate (default 48000)\n"
           "  --vendor-id ID         USB vendor id to report (default 0x2E62)\n"
           "  --product-id ID        USB product id to report (default 0x0062; 0x0162 is the other LX62)\n"
           "  --meter-interval MS    time between meter reports while meters run (default 50)\n"
           "  --verbose              print every message received (<) and sent (>), meters aside\n"
           "  --memory FILE          keep the device's memory in FILE between runs, as the LX62\n"
           "                         keeps it while powered: read at start (none there: factory\n"
           "                         settings), written when the emulator stops\n"
           "\n"
           "When it listens it prints \"lx62-device: listening on PATH\" on standard output.\n"
           "\n"
           "Control commands (with --control PATH):\n";
    std::cout << lx62::device::controlCommandHelp();
    std::cout << "\nExamples:\n"
                 "  lx62-device --socket /tmp/lx62/device.sock &\n"
                 "  lx62-device --control /tmp/lx62/device.sock set 12 0 100\n"
                 "  lx62-device --control /tmp/lx62/device.sock rate 96000\n"
                 "  lx62-device --control /tmp/lx62/device.sock log\n"
                 "  lx62-device --tell unplug          (the emulator run.sh or the program would reach)\n"
                 "\n"
                 "Exit status: 0 success, 1 a control command failed or the emulator stopped on an error,\n"
                 "2 wrong arguments or no emulator to talk to.\n";
}

std::optional<unsigned long> parseNumber(const char* text, unsigned long maximum)
{
    if (!text || !*text || *text == '-')
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (errno != 0 || *end != '\0' || value > maximum)
        return std::nullopt;
    return value;
}

int usageError(const std::string& message)
{
    std::cerr << "lx62-device: " << message << "\nTry \"lx62-device --help\".\n";
    return 2;
}

int runControl(const std::string& path, const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += word;
    }
    std::string error;
    const auto reply = lx62::device::wire::sendControlCommand(path, line, 10000, &error);
    if (!reply) {
        std::cerr << "lx62-device: " << error << "\n";
        return 2;
    }
    std::string text = reply->text;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    (reply->ok ? std::cout : std::cerr) << text;
    return reply->ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    lx62::device::DeviceServerOptions options;
    std::optional<std::string> socketPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (argument == "--help" || argument == "-h") {
            printHelp();
            return 0;
        }
        if (argument == "--control") {
            if (!next)
                return usageError("--control needs the socket path and a command");
            if (i + 2 >= argc)
                return usageError("--control needs a command after the socket path");
            return runControl(next, std::vector<std::string>(argv + i + 2, argv + argc));
        }
        if (argument == "--tell") {
            if (!next)
                return usageError("--tell needs a command");
            return runControl(socketPath.value_or(lx62::device::wire::deviceSocketPath()),
                              std::vector<std::string>(argv + i + 1, argv + argc));
        }
        if (argument == "--verbose") {
            options.trace = &std::cout;
            continue;
        }
        if (!next)
            return usageError("unknown option or missing value: " + argument);
        if (argument == "--socket") {
            socketPath = next;
        } else if (argument == "--memory") {
            options.memoryFile = next;
        } else if (argument == "--rate") {
            const auto rate = parseNumber(next, 10000000);
            if (!rate || *rate == 0)
                return usageError("--rate takes a sample rate in hertz");
            options.sampleRate = static_cast<uint32_t>(*rate);
        } else if (argument == "--vendor-id" || argument == "--product-id") {
            const auto id = parseNumber(next, 0xFFFF);
            if (!id)
                return usageError(argument + " takes a number from 0 to 0xFFFF");
            (argument == "--vendor-id" ? options.vendorId : options.productId) = static_cast<uint16_t>(*id);
        } else if (argument == "--meter-interval") {
            const auto interval = parseNumber(next, 60000);
            if (!interval || *interval == 0)
                return usageError("--meter-interval takes milliseconds from 1 to 60000");
            options.meterInterval = std::chrono::milliseconds(*interval);
        } else {
            return usageError("unknown option: " + argument);
        }
        ++i;
    }
    options.socketPath = socketPath.value_or(lx62::device::wire::deviceSocketPath());

    std::signal(SIGPIPE, SIG_IGN);
    lx62::device::DeviceServer server(options);
    std::string error;
    if (!server.listen(error)) {
        std::cerr << "lx62-device: " << error << "\n";
        return 1;
    }
    gServer = &server;
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends it as cleanly, so the memory is kept.
    ::sigaction(SIGHUP, &action, nullptr);

    std::cout << "lx62-device: listening on " << server.socketPath() << std::endl;
    const bool kept = server.run(error);
    gServer = nullptr;
    if (!kept) {
        std::cerr << "lx62-device: " << error << "\n";
        return 1;
    }
    return 0;
}
