// lx62-device as a process: its socket, the framed protocol seen by a driver, the control
// commands and the command line, start-up next to stale and live sockets, and SIGTERM.
#include "standins/device/tests/DeviceProcess.h"

#include "platform/kernel/tests/ListenerAs.h"

#include "interfaces/LX62DeviceIds.h"
#include "protocol/ParamTable.h"
#include "standins/device/DeviceMessages.h"
#include "standins/device/HexText.h"
#include "standins/device/wire/ControlClient.h"
#include "standins/device/wire/UnixSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lx62::device {
namespace {

using testing::DeviceMemoryValues;
using testing::MemoryAddress;
using testing::DeviceProcess;
using testing::testSocketPath;
using wire::Bytes;
namespace fs = std::filesystem;

const Bytes kVersionRequest{0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x00, 0x70, 0x02, 0xF7};
const Bytes kMeterStart{0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x02, 0x02, 0x32, 0x7F, 0xF7};
const Bytes kMeterStop{0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x02, 0x02, 0x32, 0x00, 0xF7};

// A driver's side of the socket, spoken by hand. Every wait is bounded.
class RawDriver
{
public:
    bool connect(const std::string& path, wire::Hello hello = {})
    {
        wire::FileDescriptor fd = wire::connectUnixSocket(path);
        if (!fd || !wire::setNonBlocking(fd.get()))
            return false;
        connection_ = std::make_unique<wire::FrameConnection>(std::move(fd));
        return connection_->send(wire::encodeHello(hello));
    }

    uint32_t write(const Bytes& bytes)
    {
        connection_->send(wire::encodeWrite(nextSequence_, bytes));
        return nextSequence_++;
    }

    // The next frame of `type`, skipping meter reports unless asked for; others are kept aside.
    std::optional<wire::Frame> next(int timeoutMs = 5000, bool skipMeters = true)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            while (auto frame = connection_->nextFrame()) {
                if (skipMeters && isMeterReport(*frame))
                    continue;
                return frame;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || closed_)
                return std::nullopt;
            pollfd poller{connection_->fd(), POLLIN, 0};
            if (::poll(&poller, 1, static_cast<int>(left.count())) > 0 && !connection_->readable())
                closed_ = true;
        }
    }

    // True when the emulator closes the connection within the time-out.
    bool closedWithin(int timeoutMs)
    {
        while (!closed_) {
            if (!next(timeoutMs, false) && !closed_)
                return false;
        }
        return true;
    }

    static bool isMeterReport(const wire::Frame& frame)
    {
        return frame.type == wire::FrameType::Data && frame.payload.size() > 6 && frame.payload[5] == 0x02 &&
               frame.payload[6] == 0x02;
    }

private:
    std::unique_ptr<wire::FrameConnection> connection_;
    uint32_t nextSequence_ = 1;
    bool closed_ = false;
};

wire::DeviceState expectState(RawDriver& driver)
{
    const auto frame = driver.next();
    EXPECT_TRUE(frame && frame->type == wire::FrameType::State);
    if (!frame)
        return {};
    return wire::decodeState(frame->payload).value_or(wire::DeviceState{});
}

Bytes expectData(RawDriver& driver)
{
    const auto frame = driver.next();
    EXPECT_TRUE(frame && frame->type == wire::FrameType::Data);
    return frame ? frame->payload : Bytes{};
}

void expectWriteDone(RawDriver& driver, uint32_t sequence,
                     wire::WriteStatus status = wire::WriteStatus::Delivered)
{
    const auto frame = driver.next();
    ASSERT_TRUE(frame && frame->type == wire::FrameType::WriteDone);
    const auto done = wire::decodeWriteDone(frame->payload);
    ASSERT_TRUE(done);
    EXPECT_EQ(sequence, done->sequence);
    EXPECT_EQ(status, done->status);
}

class DeviceProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path_ = testSocketPath("dev");
        ASSERT_TRUE(device_.start(path_));
        ASSERT_TRUE(driver_.connect(path_));
        const wire::DeviceState state = expectState(driver_);
        EXPECT_EQ((wire::DeviceState{true, kLx62UsbVendorId, kLx62UsbProductId1, 48000}), state);
    }

    std::string path_;
    DeviceProcess device_;
    RawDriver driver_;
};

TEST_F(DeviceProcessTest, AnswersWritesAndLogsWhatItReceived)
{
    const uint32_t sequence = driver_.write(kVersionRequest);
    const Bytes reply = expectData(driver_);
    EXPECT_EQ(58u, reply.size());
    expectWriteDone(driver_, sequence);

    // A message split over two writes, then garbage: logged, dropped, and the device goes on.
    const Bytes change = messages::paramChange(12, 2, 99);
    driver_.write(Bytes(change.begin(), change.begin() + 7));
    driver_.write(Bytes(change.begin() + 7, change.end()));
    driver_.write(Bytes{0x01, 0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x01, 0x01, 0x00, 0xF7});
    expectWriteDone(driver_, sequence + 1);
    expectWriteDone(driver_, sequence + 2);
    expectWriteDone(driver_, sequence + 3);
    EXPECT_EQ("99", device_.mustControl("get 12 2"));

    const std::vector<std::string> log = device_.log();
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(toHexText(kVersionRequest), log[0]);
    EXPECT_EQ(toHexText(change), log[1]);
    EXPECT_EQ("01 ; dropped: bytes outside a message", log[2]);
    EXPECT_NE(std::string::npos, log[3].find("; dropped: wrong length"));

    device_.mustControl("log clear");
    EXPECT_TRUE(device_.log().empty());
}

TEST_F(DeviceProcessTest, PanelRateAndUnplugReachTheDriver)
{
    EXPECT_EQ("12 3 100", device_.mustControl("set 12 3 100"));
    EXPECT_EQ(messages::paramChange(12, 3, 100), expectData(driver_));

    EXPECT_EQ("96000", device_.mustControl("rate 96000"));
    EXPECT_EQ(96000u, expectState(driver_).sampleRate);
    EXPECT_EQ(messages::paramChange(38, 0, 3), expectData(driver_));

    const Bytes raw{0xF0, 0x7D, 0x10, 0x4C, 0xF7};
    device_.mustControl("send " + toHexText(raw));
    EXPECT_EQ(raw, expectData(driver_));

    EXPECT_EQ("unplugged", device_.mustControl("unplug"));
    EXPECT_FALSE(expectState(driver_).present);
    const uint32_t lost = driver_.write(kVersionRequest);
    expectWriteDone(driver_, lost, wire::WriteStatus::DeviceAbsent);
    const auto refused = device_.control("send F0 F7");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);

    device_.mustControl("plug");
    EXPECT_TRUE(expectState(driver_).present);
    driver_.write(kVersionRequest);
    EXPECT_EQ(58u, expectData(driver_).size());

    const auto wrong = device_.control("set 400 0 1");
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->ok);
    EXPECT_NE(std::string::npos, device_.mustControl("status").find("sample-rate 96000"));
}

// A host that reads the device late: what the device sends waits, in order, while it goes on
// taking the host's messages; meters pass.
TEST_F(DeviceProcessTest, HeldMessagesWaitInOrderAndMetersPass)
{
    device_.mustControl("hold on");
    EXPECT_EQ("12 3 77 (stored; its report waits while held)", device_.mustControl("set 12 3 77"));
    const uint32_t asked = driver_.write(kVersionRequest);
    expectWriteDone(driver_, asked);
    expectWriteDone(driver_, driver_.write(messages::paramChange(12, 4, 78)));
    EXPECT_EQ("78", device_.mustControl("get 12 4"));
    device_.mustControl("set 12 3 79");
    const uint32_t start = driver_.write(kMeterStart);
    expectWriteDone(driver_, start);
    const auto meter = driver_.next(5000, false);
    ASSERT_TRUE(meter);
    EXPECT_TRUE(RawDriver::isMeterReport(*meter));

    EXPECT_EQ("sent 3 held messages", device_.mustControl("hold off"));
    EXPECT_EQ(messages::paramChange(12, 3, 77), expectData(driver_));
    EXPECT_EQ(58u, expectData(driver_).size());
    EXPECT_EQ(messages::paramChange(12, 3, 79), expectData(driver_));
    device_.mustControl("set 12 3 80");
    EXPECT_EQ(messages::paramChange(12, 3, 80), expectData(driver_));

    // An unplug loses what waits.
    device_.mustControl("hold on");
    device_.mustControl("set 12 3 81");
    device_.mustControl("unplug");
    EXPECT_FALSE(expectState(driver_).present);
    device_.mustControl("plug");
    EXPECT_TRUE(expectState(driver_).present);
    EXPECT_EQ("sent 0 held messages", device_.mustControl("hold off"));
}

TEST_F(DeviceProcessTest, MetersRunUntilStopped)
{
    const uint32_t start = driver_.write(kMeterStart);
    expectWriteDone(driver_, start);
    for (int report = 0; report < 3; ++report) {
        const auto frame = driver_.next(5000, false);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(RawDriver::isMeterReport(*frame));
        // The whole meter array: 44 values of 3 bytes.
        EXPECT_EQ(5u + 2 + 44 * 3 + 1, frame->payload.size());
    }
    const uint32_t stop = driver_.write(kMeterStop);
    // Reports sent before the stop was read may still come; none after its completion.
    std::optional<wire::Frame> frame;
    do {
        frame = driver_.next(5000, false);
        ASSERT_TRUE(frame);
    } while (RawDriver::isMeterReport(*frame));
    ASSERT_EQ(wire::FrameType::WriteDone, frame->type);
    EXPECT_EQ(stop, wire::decodeWriteDone(frame->payload)->sequence);
    driver_.write(kVersionRequest);
    frame = driver_.next(5000, false);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(RawDriver::isMeterReport(*frame));
}

TEST_F(DeviceProcessTest, ClosesConnectionsThatBreakTheProtocol)
{
    RawDriver wrongVersion;
    ASSERT_TRUE(wrongVersion.connect(path_, {99, wire::WireRole::Driver}));
    EXPECT_TRUE(wrongVersion.closedWithin(5000));

    RawDriver controlWriting;
    ASSERT_TRUE(controlWriting.connect(path_, {wire::kWireVersion, wire::WireRole::Control}));
    controlWriting.write(kVersionRequest);
    EXPECT_TRUE(controlWriting.closedWithin(5000));

    // The device is still there for everyone else.
    driver_.write(kVersionRequest);
    EXPECT_EQ(58u, expectData(driver_).size());
}

TEST_F(DeviceProcessTest, SocketIsPrivateAndGoesAwayOnSigterm)
{
    struct stat info
    {
    };
    ASSERT_EQ(0, ::lstat(path_.c_str(), &info));
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    const std::optional<int> status = device_.stop();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_FALSE(fs::exists(path_));
}

TEST(DeviceProgram, EndsWithATestThatLeavesWithoutStoppingIt)
{
    // A test process that leaves through exit() from inside a library, or is killed by the test
    // runner: no destructor stops its emulator, which must not outlive it holding the runner's output.
    const std::string path = testSocketPath("orphan");
    int ready[2];
    ASSERT_EQ(0, ::pipe2(ready, O_CLOEXEC));
    const pid_t test = ::fork();
    ASSERT_LE(0, test);
    if (test == 0) {
        ::close(ready[0]);
        // Never destroyed: the process leaves as Xlib's error handler makes a test leave.
        auto* device = new DeviceProcess;
        const pid_t started = device->start(path) ? device->pid() : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &started, sizeof started);
        ::_exit(0);
    }
    ::close(ready[1]);
    pid_t emulator = 0;
    const ssize_t got = ::read(ready[0], &emulator, sizeof emulator);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(test, &status, 0);
    ASSERT_EQ(ssize_t(sizeof emulator), got);
    ASSERT_LT(0, emulator);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (wire::sendControlCommand(path, "status", 1000) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (wire::sendControlCommand(path, "status", 1000)) {
        ADD_FAILURE() << "the emulator outlived its test";
        ::kill(emulator, SIGKILL);
    }
}

// Runs the program with arguments; its exit status and standard output (with standard error when
// asked).
std::pair<int, std::string> runProgram(const std::vector<std::string>& arguments, bool withErrors = false)
{
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" 2>&1", testing::deviceProgram()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    kernel::testing::ChildProcess child;
    if (!(withErrors ? child.start("/bin/sh", shell) : child.start(testing::deviceProgram(), arguments)))
        return {-1, {}};
    std::string output;
    while (auto line = child.readLine(10000))
        output += *line + "\n";
    const std::optional<int> status = child.waitForExit(10000);
    return {status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, output};
}

TEST(DeviceProgram, CommandLineControlsARunningDevice)
{
    const std::string path = testSocketPath("cli");
    DeviceProcess device;
    ASSERT_TRUE(device.start(path, {"--rate", "44100", "--product-id", "0x0162"}));

    auto [status, output] = runProgram({"--control", path, "set", "12", "0", "100"});
    EXPECT_EQ(0, status);
    EXPECT_EQ("12 0 100\n", output);
    std::tie(status, output) = runProgram({"--control", path, "status"});
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, output.find("sample-rate 44100"));
    EXPECT_NE(std::string::npos, output.find("product-id 0x0162"));
    std::tie(status, output) = runProgram({"--control", path, "get", "400", "0"});
    EXPECT_EQ(1, status);
    std::tie(status, output) = runProgram({"--control", path + ".none", "status"});
    EXPECT_EQ(2, status);
    std::tie(status, output) = runProgram({"--help"});
    EXPECT_EQ(0, status);
    for (const char* word :
         {"--socket", "--control", "set PARAM ELEMENT VALUE", "rate HERTZ", "unplug", "log"})
        EXPECT_NE(std::string::npos, output.find(word)) << word;
    std::tie(status, output) = runProgram({"--rate"});
    EXPECT_EQ(2, status);
}

TEST(DeviceProgram, MemoryListsEveryValueAndAPanelChangeDiffersOnlyThere)
{
    const std::string path = testSocketPath("memory");
    DeviceProcess device;
    ASSERT_TRUE(device.start(path));

    const DeviceMemoryValues before = device.memory();
    // Every value of the table is there once, as "get" reads it.
    size_t expectedCount = 0;
    for (uint16_t id = 0; id < protocol::kParamCount; ++id) {
        const protocol::ParamDescriptor* descriptor = protocol::paramDescriptor(id);
        ASSERT_NE(nullptr, descriptor);
        expectedCount += size_t{protocol::elementCount(*descriptor)} * descriptor->arrayCount();
    }
    EXPECT_EQ(expectedCount, before.size());
    const MemoryAddress drive1{44, 1, 0};
    ASSERT_TRUE(before.contains(drive1));
    EXPECT_EQ("FxCompDrive", before.at(drive1).name);
    EXPECT_EQ(device.value(44, 1), before.at(drive1).value);

    const int32_t changed = before.at(drive1).value == 20 ? 21 : 20;
    device.mustControl("set 44 1 " + std::to_string(changed));
    const DeviceMemoryValues after = device.memory();
    EXPECT_EQ(std::vector<std::string>{"FxCompDrive 44 element 1: " + std::to_string(before.at(drive1).value) +
                                       " -> " + std::to_string(changed)},
              memoryDifferences(before, after));
    EXPECT_TRUE(memoryDifferences(before, after, {drive1}).empty());
}

// Where nothing listens, the control client says so, whether no file is there, a socket left
// behind by an emulator that died, or a file that is no socket.
TEST(DeviceProgram, ControlToAPathWhereNothingListensSaysSo)
{
    const std::string missing = testSocketPath("nobody");
    const std::string stale = testSocketPath("dead");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        ::close(fd);
    }
    const std::string plain = testSocketPath("plain");
    std::ofstream(plain) << "no socket";
    for (const std::string& path : {missing, stale, plain}) {
        std::string error;
        EXPECT_FALSE(wire::sendControlCommand(path, "status", 1000, &error));
        EXPECT_EQ("nothing listens at " + path + " (no device emulator runs there)", error);
    }
}

// Another local user can make the default socket's folder first (in /tmp without a runtime folder)
// and listen there, or listen where the person points the program: the clients of the device's
// socket (--tell here, the USB stand-in through the same connection) refuse to take it for the
// device, say why, and send it nothing.
TEST(DeviceProgram, ClientsRefuseAFolderOrAListenerOfAnotherUser)
{
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOtherUser = 65534;
    char runtime[] = "/tmp/lx62-clients-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime), nullptr);
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> keptRuntime =
        savedRuntime ? std::optional<std::string>(savedRuntime) : std::nullopt;
    const char* savedSocket = std::getenv("LX62_DEVICE_SOCKET");
    const std::optional<std::string> keptSocket =
        savedSocket ? std::optional<std::string>(savedSocket) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    ::unsetenv("LX62_DEVICE_SOCKET");

    // The default folder, made first by another user (open to all where the test cannot be another user).
    const std::string folder = std::string(runtime) + "/lx62";
    const std::string path = folder + "/device.sock";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (root) {
        ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    }
    {
        kernel::testing::ListenerAs fake(path, root ? kOtherUser : ::geteuid());
        ASSERT_TRUE(fake.listening());
        auto [status, output] = runProgram({"--tell", "status"}, true);
        EXPECT_EQ(2, status);
        EXPECT_EQ("lx62-device: refused " + path + ": " + folder +
                      (root ? " belongs to another user (uid 65534)\n" : " is open to other users (mode 0777)\n"),
                  output);
        EXPECT_EQ(fake.stop().connections, 0) << "nothing reached the other user's socket";
    }

    // A path the person gave, where a process of another user listens.
    if (root) {
        const std::string given = std::string(runtime) + "/given.sock";
        ::chmod(runtime, 0777);
        kernel::testing::ListenerAs fake(given, kOtherUser);
        ASSERT_TRUE(fake.listening());
        ::setenv("LX62_DEVICE_SOCKET", given.c_str(), 1);
        auto [status, output] = runProgram({"--tell", "status"}, true);
        EXPECT_EQ(2, status);
        EXPECT_EQ("lx62-device: refused " + given + ": the process listening at " + given +
                      " is another user's (uid 65534)\n",
                  output);
        const kernel::testing::ListenerAs::Taken taken = fake.stop();
        EXPECT_EQ(taken.connections, 1) << "it connected, asked who listens and left";
        EXPECT_EQ(taken.bytes, "") << "and sent nothing";
    } else {
        std::cout << "skipped the listener of another user: only root can start a process as another user\n";
    }

    keptRuntime ? ::setenv("XDG_RUNTIME_DIR", keptRuntime->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
    keptSocket ? ::setenv("LX62_DEVICE_SOCKET", keptSocket->c_str(), 1) : ::unsetenv("LX62_DEVICE_SOCKET");
    fs::remove_all(runtime);
}

// --tell finds the emulator as the program and --socket do: at $LX62_DEVICE_SOCKET when set.
TEST(DeviceProgram, TellReachesTheEmulatorAtTheDeviceSocket)
{
    const std::string path = testSocketPath("tell");
    DeviceProcess device;
    ASSERT_TRUE(device.start(path));
    const char* before = std::getenv("LX62_DEVICE_SOCKET");
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("LX62_DEVICE_SOCKET", path.c_str(), 1);
    auto [status, output] = runProgram({"--tell", "set", "12", "0", "99"});
    kept ? ::setenv("LX62_DEVICE_SOCKET", kept->c_str(), 1) : ::unsetenv("LX62_DEVICE_SOCKET");
    EXPECT_EQ(0, status);
    EXPECT_EQ("12 0 99\n", output);
    EXPECT_EQ(99, device.value(12, 0));
}

// The emulator keeps its memory in a file between runs, as the device keeps it while powered:
// the next run holds every value the last one ended with.
TEST(DeviceProgram, KeepsItsMemoryBetweenRunsInItsMemoryFile)
{
    const std::string path = testSocketPath("kept");
    const std::string file = fs::path(path).replace_extension(".memory").string();
    DeviceMemoryValues ended;
    {
        DeviceProcess device;
        ASSERT_TRUE(device.start(path, {"--memory", file}));
        const DeviceMemoryValues factory = device.memory();
        // Values unlike the factory's: levels, a pan, the pairing, a morph row, the reverb, an amp
        // on input 1, a channel strip on input 3.
        for (const char* command : {"set 12 0 90", "set 13 2 17", "set 15 1 -9", "set 0 2 1", "set 65 0 2",
                                    "set 66 0 40", "set 102 0 2", "set 175 0 1", "set 5 2 1", "set 44 0 31"})
            device.mustControl(command);
        ended = device.memory();
        EXPECT_LE(8u, memoryDifferences(factory, ended).size());
        const std::optional<int> status = device.stop();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
    DeviceProcess again;
    ASSERT_TRUE(again.start(path, {"--memory", file}));
    EXPECT_EQ(std::vector<std::string>{}, memoryDifferences(ended, again.memory()));
}

// A memory file that holds no whole memory is refused: the emulator does not start, says why,
// and leaves the file as it was.
TEST(DeviceProgram, RefusesAMemoryFileThatHoldsNoMemory)
{
    const std::string path = testSocketPath("broken");
    const std::string file = fs::path(path).replace_extension(".memory").string();
    {
        DeviceProcess device;
        ASSERT_TRUE(device.start(path, {"--memory", file}));
        device.mustControl("set 12 0 90");
        ASSERT_TRUE(device.stop());
    }
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_LT(100u, whole.size());
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
    auto [status, output] = runProgram({"--socket", path, "--memory", file});
    EXPECT_EQ(1, status);
    EXPECT_FALSE(fs::exists(path));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(cut, std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(DeviceProgram, StartsNextToStaleSocketsOnly)
{
    const std::string path = testSocketPath("stale");
    {
        // A socket left behind by an emulator that died: bound, never removed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        ::close(fd);
    }
    DeviceProcess first;
    ASSERT_TRUE(first.start(path));

    // A live emulator is left alone.
    auto [status, output] = runProgram({"--socket", path});
    EXPECT_EQ(1, status);
    EXPECT_EQ("3", first.mustControl("set 38 0 3").substr(5));

    // So is a file that is not a socket.
    const std::string file = testSocketPath("file");
    std::ofstream(file) << "keep me";
    std::tie(status, output) = runProgram({"--socket", file});
    EXPECT_EQ(1, status);
    std::ifstream kept(file);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ("keep me", text);

    // A missing folder is made, closed to others.
    const std::string nested = fs::path(testSocketPath("nested")).replace_extension("").string() + "/d.sock";
    DeviceProcess second;
    ASSERT_TRUE(second.start(nested));
    struct stat info
    {
    };
    ASSERT_EQ(0, ::stat(fs::path(nested).parent_path().c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
}

} // namespace
} // namespace lx62::device
