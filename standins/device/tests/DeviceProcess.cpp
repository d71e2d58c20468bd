#include "standins/device/tests/DeviceProcess.h"

#include "standins/device/HexText.h"
#include "standins/device/wire/ControlClient.h"
#include "standins/device/wire/SocketPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace lx62::device::testing {

DeviceProcess::~DeviceProcess()
{
    if (running_ && !stop(2000))
        child_.kill();
}

bool DeviceProcess::start(const std::string& socketPath, const std::vector<std::string>& options)
{
    socketPath_ = socketPath;
    std::vector<std::string> arguments{"--socket", socketPath};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (!child_.start(deviceProgram(), arguments))
        return false;
    running_ = true;
    const std::optional<std::string> line = child_.readLine(10000);
    return line && line->find("listening on") != std::string::npos;
}

std::optional<int> DeviceProcess::stop(int timeoutMs)
{
    if (!running_)
        return std::nullopt;
    ::kill(child_.pid(), SIGTERM);
    const std::optional<int> status = child_.waitForExit(timeoutMs);
    if (status)
        running_ = false;
    return status;
}

void DeviceProcess::kill()
{
    if (running_)
        child_.kill();
    running_ = false;
}

std::optional<wire::ControlReply> DeviceProcess::control(const std::string& commandLine) const
{
    return wire::sendControlCommand(socketPath_, commandLine, 5000);
}

std::string DeviceProcess::mustControl(const std::string& commandLine) const
{
    const std::optional<wire::ControlReply> reply = control(commandLine);
    if (!reply) {
        ADD_FAILURE() << "the emulator did not answer \"" << commandLine << "\"";
        return {};
    }
    if (!reply->ok) {
        ADD_FAILURE() << "\"" << commandLine << "\" failed: " << reply->text;
        return {};
    }
    return reply->text;
}

int32_t DeviceProcess::value(uint16_t param, uint16_t element) const
{
    return std::atoi(mustControl("get " + std::to_string(param) + " " + std::to_string(element)).c_str());
}

bool DeviceProcess::waitForValue(uint16_t param, uint16_t element, int32_t wanted,
                                 std::chrono::milliseconds patience) const
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (value(param, element) != wanted) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> DeviceProcess::log() const
{
    std::vector<std::string> lines;
    std::istringstream text(mustControl("log"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void DeviceProcess::stallLosingReads(int count, uint16_t param, uint16_t element,
                                     const std::function<bool()>& hostSawStall, const HostWait& hostWait) const
{
    mustControl("silent on");
    for (int stall = 0; stall < count; ++stall) {
        SCOPED_TRACE("stall " + std::to_string(stall));
        ASSERT_TRUE(hostWait(hostSawStall)) << "the host never saw the stall";
        const size_t before = memoryReadsIn(log(), param, element);
        mustControl("hold on");
        mustControl("silent off");
        ASSERT_TRUE(hostWait([&] { return memoryReadsIn(log(), param, element) > before; }))
            << "the host's read never reached the device";
        mustControl("silent on");
        mustControl("hold off"); // the answer goes nowhere
    }
    mustControl("silent off");
}

DeviceMemoryValues DeviceProcess::memory() const
{
    const DeviceMemoryValues values = parseMemoryText(mustControl("memory"));
    EXPECT_FALSE(values.empty()) << "the emulator gave no memory";
    return values;
}

DeviceMemoryValues parseMemoryText(const std::string& text)
{
    DeviceMemoryValues values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        MemoryAddress address;
        MemoryValue value;
        if (words >> address.param >> address.element >> address.index >> value.value >> value.name)
            values[address] = std::move(value);
    }
    return values;
}

std::vector<std::string> memoryDifferences(const DeviceMemoryValues& before, const DeviceMemoryValues& after,
                                           const std::vector<MemoryAddress>& expected)
{
    std::vector<std::string> differences;
    const auto describe = [](const MemoryAddress& address, const std::string& name) {
        std::string text =
            name + " " + std::to_string(address.param) + " element " + std::to_string(address.element);
        if (address.index != 0)
            text += " index " + std::to_string(address.index);
        return text;
    };
    const auto isExpected = [&](const MemoryAddress& address) {
        return std::find(expected.begin(), expected.end(), address) != expected.end();
    };
    for (const auto& [address, was] : before) {
        if (isExpected(address))
            continue;
        const auto now = after.find(address);
        if (now == after.end())
            differences.push_back(describe(address, was.name) + ": gone");
        else if (now->second.value != was.value)
            differences.push_back(describe(address, was.name) + ": " + std::to_string(was.value) + " -> " +
                                  std::to_string(now->second.value));
    }
    for (const auto& [address, now] : after) {
        if (!isExpected(address) && !before.contains(address))
            differences.push_back(describe(address, now.name) + ": new " + std::to_string(now.value));
    }
    return differences;
}

std::vector<protocol::sysex::ParamChangeFields> paramChangesIn(const std::vector<std::string>& log,
                                                               size_t from)
{
    std::vector<protocol::sysex::ParamChangeFields> changes;
    for (size_t i = from; i < log.size(); ++i) {
        const std::optional<std::vector<uint8_t>> bytes = parseHexText(log[i]);
        if (const auto change = bytes ? protocol::sysex::readParamChange(*bytes) : std::nullopt) {
            changes.push_back(*change);
        }
    }
    return changes;
}

size_t memoryReadsIn(const std::vector<std::string>& log, uint16_t param, uint16_t element)
{
    const std::string whole = logLine(protocol::sysex::dumpRequest(protocol::sysex::address::All));
    const std::string value = logLine(protocol::sysex::paramRequest(param, element));
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [&](const std::string& line) { return line == whole || line == value; }));
}

std::string logLine(std::span<const uint8_t> message)
{
    return toHexText(message);
}

std::string testSocketPath(const std::string& tag)
{
    namespace fs = std::filesystem;
    static int counter = 0;
    const std::string name =
        tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".sock";
    const char* work = std::getenv("LX62_TEST_WORK");
    if (work && *work) {
        const fs::path folder = fs::path(work) / "sockets";
        const std::string path = (folder / name).string();
        if (path.size() <= wire::kMaxSocketPathLength) {
            fs::create_directories(folder);
            return path;
        }
    }
    static const std::string shortFolder = [] {
        char pattern[] = "/tmp/lx62-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return shortFolder + "/" + name;
}

std::string deviceProgram()
{
    return LX62_DEVICE_PROGRAM;
}

} // namespace lx62::device::testing
