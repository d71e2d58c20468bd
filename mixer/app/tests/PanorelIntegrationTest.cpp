// panorel-lx62 as a person runs it, offscreen, against the device emulator and the real
// device-memory and USB bulk components: the hand-shake reaches the device in order, the window
// unmasks, follows the device away and back, writes its settings when it quits, and a second start
// hands over its scene path and ends while the first goes on, and the first loads that scene file
// into the device; a client of another user is refused; a box the hand-over brings up and a
// termination that meets it; a settings file that is no regular file; and the reason given when the
// device-memory component is missing.
#include "mixer/scenes/SceneFile.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "platform/kernel/tests/ListenerAs.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/device/wire/ControlClient.h"

#include "interfaces/ModelCommand.h"
#include "platform/com/InprocServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// After the rest: Xlib's macros (None, Bool, Status) would break them.
#include "testsupport/XTestPerson.h"

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;
using lx62::kernel::testing::ListenerAs;
namespace fs = std::filesystem;

namespace {

constexpr int kStepMs = 15000;

std::string message(ModelCommand type, const void* payload = nullptr, uint32_t length = 0)
{
    std::vector<uint8_t> bytes;
    lx62::server::SysExEncoder::build(type, payload, length, bytes);
    return lx62::device::toHexText(bytes);
}

std::string paramChange(uint16_t param, int32_t value)
{
    const ParamChangeCommand change{param, 0, value, 0};
    return message(ModelCommand::ParamChange, &change, sizeof change);
}

// What the device receives from the mixer's hand-shake, in order.
std::vector<std::string> handShake()
{
    static const char kEditor[] = "EDITOR\n2.1.1";
    return {message(ModelCommand::HostMode),
            message(ModelCommand::EditorInfo, kEditor, sizeof kEditor),
            message(ModelCommand::DumpRequest3),
            message(ModelCommand::VersionRequest),
            paramChange(36, 0),
            paramChange(35, 0),
            message(ModelCommand::MeterStart)};
}

// Reads the program's trace until `wanted` comes; false after `timeoutMs` or at its end.
bool waitForLine(ChildProcess& program, const std::string& wanted, std::vector<std::string>& seen,
                 int timeoutMs = kStepMs)
{
    return program.waitForLine(wanted, seen, timeoutMs).has_value();
}

// The log up to and including the first meter start, once that has arrived.
std::vector<std::string> logUntilMeters(const DeviceProcess& device)
{
    const std::string meterStart = message(ModelCommand::MeterStart);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> log = device.log();
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] == meterStart) {
                log.resize(i + 1);
                return log;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return device.log();
}

// A parameter's values in a scene file's current data, one per element from element 0.
struct SceneParam
{
    uint16_t param;
    std::vector<int32_t> values;
};

// A scene file whose current data is a "CurrentScene" chunk of the device memory's format naming
// `params`, also stored as scene 4 "Handed over".
void writeSceneFile(const fs::path& path, const std::vector<SceneParam>& params)
{
    QByteArray format;
    QByteArray data;
    const auto big16 = [&format](uint16_t word) {
        format.append(static_cast<char>(word >> 8));
        format.append(static_cast<char>(word));
    };
    size_t elements = 1;
    for (const SceneParam& entry : params) {
        const lx62::protocol::ParamDescriptor* descriptor = lx62::protocol::paramDescriptor(entry.param);
        ASSERT_NE(descriptor, nullptr);
        ASSERT_FALSE(descriptor->isArray());
        if (entry.values.size() != elements) {
            elements = entry.values.size();
            big16(0x8001);
            big16(static_cast<uint16_t>(elements));
        }
        big16(entry.param);
        big16(descriptor->widthKindWord());
        for (const int32_t value : entry.values)
            for (int byte = 0; byte < descriptor->width; ++byte)
                data.append(static_cast<char>(value >> (8 * byte)));
    }
    const auto header = [](const char* name, qsizetype size) {
        QByteArray bytes(32, '\0');
        bytes.replace(0, static_cast<qsizetype>(std::strlen(name)), name);
        bytes[24] = static_cast<char>(10100 & 0xFF);
        bytes[25] = static_cast<char>(10100 >> 8);
        bytes[28] = static_cast<char>(size & 0xFF);
        bytes[29] = static_cast<char>(size >> 8);
        return bytes;
    };
    lx62::scenes::SceneFileContent content;
    SceneRecord current = SceneRecord::empty(lx62::scenes::kCurrentSceneEntry);
    current.block =
        header("F_CurrentScene", format.size()) + format + header("D_CurrentScene", data.size()) + data;
    content.currentData = current;
    content.currentScene = 4;
    SceneRecord scene = current;
    scene.number = 4;
    scene.name = QStringLiteral("Handed over");
    content.scenes[4] = scene;
    const QByteArray document = lx62::scenes::writeSceneFile(content);
    std::ofstream(path, std::ios::binary).write(document.constData(), document.size());
}

// A scene file whose current data sets the mix-1 and mix-2 levels of channels 0 to 5 to `level`.
void writeSceneFile(const fs::path& path, int32_t level)
{
    const std::vector<int32_t> six(6, level);
    writeSceneFile(path, {{12, six}, {13, six}});
}

// Connects to the hand-over socket as `uid` (in a child process), sends `path` as one line and
// returns what came back before the receiver closed the connection; nullopt when no connection
// was made.
std::optional<std::string> handOverAs(uid_t uid, const fs::path& socketPath, const std::string& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(2);
        const std::string line = path + "\n";
        (void)!::write(fd, line.data(), line.size());
        char buffer[256];
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, 5000) > 0) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            (void)!::write(pipeFds[1], buffer, static_cast<size_t>(got));
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string reply;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        reply.append(buffer, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return reply;
}

class Panorel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void SetUp() override
    {
        const auto home = lx62::kernel::testing::makeProcessHome(
            "panorel", testing::UnitTest::GetInstance()->current_test_info()->name(), {"scenes"});
        ASSERT_TRUE(home);
        root = home->root;
        runtime = home->runtime;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LX62_TRACE_SHELL", "1", 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("panorel").c_str(), 1);
        socket = lx62::device::testing::testSocketPath("panorel");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    }

    void TearDown() override { lx62::kernel::testing::removeProcessHome({root, runtime}); }

    // Starts the program and waits until it runs unmasked on the device.
    void startRunning(ChildProcess& program)
    {
        ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM));
        std::vector<std::string> seen;
        ASSERT_TRUE(waitForLine(program, "connected", seen)) << joinedLines(seen);
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
        EXPECT_EQ(seen.front(), "released") << "the start is in the released state";
    }

    fs::path settingsFile() const { return root / "data" / "Zelvane" / "LX Editor" / "lx62_setting.xml"; }

    // Runs the program through the shell: in `folder`, with standard error on standard output and
    // the environment assignments given.
    static bool startInShell(ChildProcess& program, const fs::path& folder, const std::string& assignments,
                             const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> shellArguments{
            "-c", "cd \"$1\" && shift && exec env " + assignments + " \"$@\" 2>&1", "sh", folder.string(),
            LX62_PANOREL_PROGRAM};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        return program.start("/bin/sh", shellArguments);
    }

    fs::path root;
    fs::path runtime;
    std::string socket;
};

} // namespace

TEST_F(Panorel, HandShakeUnmasksFollowsTheDeviceAwayAndBackAndQuitsWritingTheSettings)
{
    auto device = std::make_unique<DeviceProcess>();
    ASSERT_TRUE(device->start(socket));
    ChildProcess program;
    startRunning(program);
    EXPECT_EQ(logUntilMeters(*device), handShake());

    // The device goes: the emulator process ends.
    ASSERT_TRUE(device->stop().has_value());
    std::vector<std::string> seen;
    ASSERT_TRUE(waitForLine(program, "mask no-device", seen)) << joinedLines(seen);

    // And comes back.
    device = std::make_unique<DeviceProcess>();
    ASSERT_TRUE(device->start(socket));
    ASSERT_TRUE(waitForLine(program, "connected", seen)) << joinedLines(seen);
    ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
    EXPECT_EQ(logUntilMeters(*device), handShake());

    // Quitting writes the settings file and stops the meters.
    ::kill(program.pid(), SIGTERM);
    ASSERT_TRUE(waitForLine(program, "settings written", seen)) << joinedLines(seen);
    EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
    std::ifstream file(settingsFile());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<LX62SettingFile>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Dev ID=\"0\">"), std::string::npos) << text;
    EXPECT_EQ(device->log().back(), message(ModelCommand::MeterStop));
}

TEST_F(Panorel, SecondStartHandsOverItsPathAndEndsWhileTheFirstGoesOn)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);

    const fs::path scene = root / "scenes" / "live set.LX62";
    std::ofstream(scene) << "<?xml version=\"1.0\"?>\n<LX62File/>\n";
    ChildProcess second;
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {scene.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
    std::vector<std::string> seen;
    EXPECT_TRUE(waitForLine(first, "raise", seen)) << joinedLines(seen);
    EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joinedLines(seen);

    // A path relative to the second start's own folder arrives whole.
    ChildProcess relative;
    ASSERT_TRUE(startInShell(relative, root / "scenes", "LX62_TRACE_SHELL=", {"live set.LX62"}));
    EXPECT_EQ(relative.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joinedLines(seen);

    // Without a path it brings the running window to the front.
    ChildProcess third;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(third.start(LX62_PANOREL_PROGRAM));
    EXPECT_EQ(third.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "no path: it ends at once";
    EXPECT_TRUE(waitForLine(first, "raise", seen)) << joinedLines(seen);

    EXPECT_FALSE(first.waitForExit(0).has_value()) << "the first instance goes on";
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
}

TEST_F(Panorel, BoxBroughtUpByASecondStartOutlivesItsSocketAndEndsWithATermination)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);

    // Not a scene file: the first instance shows "Invalid file." and waits in the box's own loop.
    const fs::path notes = root / "scenes" / "notes.lx62";
    std::ofstream(notes) << "<Notes/>\n";
    ChildProcess second;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {notes.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "answered before the box came up";
    std::vector<std::string> seen;
    ASSERT_TRUE(waitForLine(first, "scene path " + notes.string(), seen)) << joinedLines(seen);
    ASSERT_TRUE(waitForLine(first, "box Invalid file.", seen)) << joinedLines(seen);

    // The session ends while nobody answers the box.
    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(waitForLine(first, "settings written", seen)) << joinedLines(seen);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_TRUE(fs::exists(settingsFile()));
}

TEST_F(Panorel, SecondStartsSceneFileIsLoadedByTheRunningInstanceIntoTheDevice)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);
    ASSERT_NE(device.mustControl("get 12 2"), "55");

    const fs::path scene = root / "scenes" / "my live set.lx62";
    writeSceneFile(scene, 55);
    ChildProcess second;
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {scene.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
    std::vector<std::string> seen;
    EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joinedLines(seen);
    // The running instance read the file and sent its current scene to the device.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (device.mustControl("get 13 4") != "55" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(device.mustControl("get 12 2"), "55");
    EXPECT_EQ(device.mustControl("get 13 4"), "55");

    EXPECT_FALSE(first.waitForExit(0).has_value());
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
}

// The settings file holds a scene part the reader refuses, kept as it came while the memories
// hold nothing else; a scene file given on the command line fills them, and it is that file's
// scenes that the settings file keeps and the next start shows.
TEST_F(Panorel, ScenesOfAFileOpenedAtTheStartReplaceADamagedScenePartKeptInTheSettings)
{
    const std::string damaged = "<SceneData><Scene No=\"99\" name=\"Old\" sz=\"0\"/></SceneData>";
    fs::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << "<?xml version=\"1.0\"?>\n<LX62SettingFile><Version>1</Version>"
                                  << "<Dev ID=\"0\">" << damaged << "</Dev></LX62SettingFile>\n";
    const auto settingsText = [this] {
        std::ifstream file(settingsFile());
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    const fs::path scene = root / "scenes" / "good.LX62";
    writeSceneFile(scene, 55);

    for (const bool withFile : {true, false}) {
        ChildProcess program;
        ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM, withFile ? std::vector<std::string>{scene.string()}
                                                                 : std::vector<std::string>{}));
        std::vector<std::string> seen;
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
        if (withFile) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
            while (device.mustControl("get 13 4") != "55" && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_EQ(device.mustControl("get 13 4"), "55") << "the file's current scene reached the device";
        }
        ::kill(program.pid(), SIGTERM);
        ASSERT_TRUE(waitForLine(program, "settings written", seen)) << joinedLines(seen);
        EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
        const std::string text = settingsText();
        EXPECT_NE(text.find("name=\"Handed over\""), std::string::npos)
            << (withFile ? "after the run with the file: " : "after the next run: ") << text;
        EXPECT_EQ(text.find("No=\"99\""), std::string::npos) << text;
    }
}

// A scene whose data was cut short of its size is damaged: a scene file holding one is refused as
// "Invalid file." and the device hears nothing of it; in the settings file such a scene part is
// kept as it came and told once, and so is a scene numbered 21, which no memory takes.
TEST_F(Panorel, ScenesCutShortAreRefusedWithAWordAndSendTheDeviceNothing)
{
    const fs::path good = root / "scenes" / "good.LX62";
    writeSceneFile(good, 55);
    std::ifstream in(good, std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The base64 text of the element `start` opens, 8 characters (6 bytes) short.
    const auto cutShort = [](std::string text, const std::string& start) {
        const size_t element = text.find(start);
        const size_t end = text.find('<', text.find('>', element));
        return element == std::string::npos ? std::string() : text.erase(end - 8, 8);
    };
    // The scene part of the file as the settings file keeps it.
    const auto settingsWith = [](const std::string& scenes) {
        const size_t from = scenes.find("<SceneData>");
        const size_t to = scenes.find("</LX62File>");
        return "<?xml version=\"1.0\"?>\n<LX62SettingFile><Version>1.0.0</Version><Dev ID=\"0\">" +
               scenes.substr(from, to - from) + "</Dev></LX62SettingFile>\n";
    };
    const fs::path cut = root / "scenes" / "cut.LX62";
    std::ofstream(cut, std::ios::binary) << cutShort(document, "<CurrentData ");
    std::string numbered21 = document;
    numbered21.replace(numbered21.find("No=\"4\""), 6, "No=\"21\"");
    const std::string path = settingsFile().string();
    const struct
    {
        const char* what;
        std::string settings; // empty: none
        std::vector<std::string> arguments;
        std::vector<std::string> said;
    } cases[] = {
        {"a scene file whose current data is cut short", "", {cut.string()}, {"box Invalid file."}},
        {"a settings file with a scene cut short",
         settingsWith(cutShort(document, "<Scene ")),
         {},
         {"box The scene memories in the settings file " + path +
              " cannot be read (scene data shorter than its size).",
          "They are kept in the file as they are, and the scene list starts empty."}},
        {"a settings file with a scene numbered 21",
         settingsWith(numbered21),
         {},
         {"box The settings file " + path + " holds scenes numbered 21, which no scene memory takes.",
          "They were left out, and the other scenes are used."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(settingsFile());
        if (!c.settings.empty()) {
            fs::create_directories(settingsFile().parent_path());
            std::ofstream(settingsFile()) << c.settings;
        }
        DeviceProcess device;
        ASSERT_TRUE(device.start(socket));
        ChildProcess program;
        ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM, c.arguments));
        std::vector<std::string> seen;
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
        // The box of a settings file comes before the device is taken, a scene file's after.
        for (const std::string& line : c.said)
            EXPECT_TRUE(std::find(seen.begin(), seen.end(), line) != seen.end() ||
                        waitForLine(program, line, seen))
                << "not said: " << line << "\n"
                << joinedLines(seen);
        // Told once.
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [&](const std::string& line) { return line == c.said[0]; }),
                  1)
            << joinedLines(seen);
        // Nothing of a scene reached the device: no bulk write, no effect released for a recall.
        for (const std::string& line : device.log()) {
            const auto bytes = lx62::device::parseHexText(line);
            ASSERT_TRUE(bytes);
            EXPECT_FALSE(lx62::protocol::sysex::readBulkDump(*bytes))
                << "a scene went to the device: " << line;
            EXPECT_NE(line, lx62::device::toHexText(*lx62::protocol::sysex::effectRelease(0, 0)))
                << "a recall released the effects";
        }
        ::kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
    }
}

// A FIFO where the settings file goes would block the start on opening it (no window, and a
// session end never heard): it is refused like a damaged file, kept aside with the same box, and
// the program runs and ends as usual with a new settings file.
TEST_F(Panorel, ASettingsFileThatIsNoRegularFileIsKeptAsideAndTheProgramRuns)
{
    fs::create_directories(settingsFile().parent_path());
    ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0600), 0);
    ChildProcess program;
    ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM));
    std::vector<std::string> seen;
    const std::string aside = settingsFile().string() + ".damaged";
    ASSERT_TRUE(waitForLine(
        program, "box The settings file " + settingsFile().string() + " cannot be read (not a regular file).",
        seen))
        << joinedLines(seen);
    EXPECT_TRUE(
        waitForLine(program, "It was kept as " + aside + ", and the default settings are used.", seen))
        << joinedLines(seen);
    EXPECT_TRUE(fs::is_fifo(aside));

    ::kill(program.pid(), SIGTERM);
    EXPECT_TRUE(waitForLine(program, "settings written", seen)) << joinedLines(seen);
    EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_TRUE(fs::is_regular_file(settingsFile()));
}

TEST_F(Panorel, HandOverFromAProcessOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);
    const fs::path scene = root / "scenes" / "foreign.LX62";
    writeSceneFile(scene, 77);
    ::chmod(scene.c_str(), 0644);
    const fs::path own = root / "scenes" / "own.LX62";
    writeSceneFile(own, 66);
    // The socket is made reachable for the other user, as a shared temporary folder would.
    const fs::path socketPath = runtime / "lx62" / "Panorel_LX62";
    ASSERT_TRUE(fs::exists(socketPath));
    ::chmod(runtime.c_str(), 0755);
    ::chmod(socketPath.parent_path().c_str(), 0755);
    ::chmod(socketPath.c_str(), 0777);

    const std::string before = device.mustControl("get 12 2");
    ASSERT_NE(before, "77");
    ASSERT_NE(device.mustControl("get 13 4"), "66");
    constexpr uid_t kNobody = 65534;
    const std::optional<std::string> foreign = handOverAs(kNobody, socketPath, scene.string());
    ASSERT_TRUE(foreign.has_value()) << "the other user reaches the socket";
    EXPECT_EQ(*foreign, "") << "and is dropped without an answer";
    std::vector<std::string> seen;
    EXPECT_TRUE(waitForLine(first, "scene path connection of another user refused", seen))
        << joinedLines(seen);

    // The same client as this user is answered, and its file loaded. Paths are taken in turn, so
    // once this one has reached the device the refused one would have come before it.
    EXPECT_EQ(handOverAs(::getuid(), socketPath, own.string()), std::optional<std::string>("Panorel_LX62"));
    EXPECT_TRUE(waitForLine(first, "scene path " + own.string(), seen)) << joinedLines(seen);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (device.mustControl("get 13 4") != "66" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(device.mustControl("get 13 4"), "66");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "scene path " + scene.string()), 0)
        << "nothing of the other user's was loaded\n"
        << joinedLines(seen);

    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
}

// The lock held (by this test, playing a running instance that cannot take hand-overs), and the
// socket's name free or taken by a process of another user: the second start says that the file
// did not get there and ends with status 1, and the other user learns nothing.
TEST_F(Panorel, ASecondStartThatCannotHandOverSaysWhyAndFails)
{
    const fs::path folder = runtime / "lx62";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    const fs::path socketPath = folder / "Panorel_LX62";
    const int lock = ::open((folder / "Panorel_LX62.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const fs::path scene = root / "scenes" / "kept.LX62";
    writeSceneFile(scene, 55);

    const auto secondStart = [&] {
        ChildProcess second;
        EXPECT_TRUE(startInShell(second, root, "LX62_TRACE_SHELL=", {scene.string()}));
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = second.readLine(kStepMs))
            lines.push_back(*line);
        const std::optional<int> status = second.waitForExit(kStepMs);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << joinedLines(lines);
        return lines;
    };

    EXPECT_EQ(secondStart(), std::vector<std::string>{"Panorel LX62 runs already, but " + scene.string() +
                                                      " could not be handed to it: nothing listens at " +
                                                      socketPath.string() + "."});
    if (::geteuid() != 0) {
        std::cout << "skipped the listener of another user: only root can start a process as another user\n";
    } else {
        ListenerAs other(socketPath.string(), 65534);
        ASSERT_TRUE(other.listening());
        EXPECT_EQ(secondStart(),
                  std::vector<std::string>{"Panorel LX62 runs already, but " + scene.string() +
                                           " could not be handed to it: the process listening at " +
                                           socketPath.string() + " is another user's (uid 65534)."});
        EXPECT_EQ(other.stop().bytes, "") << "the other user learns nothing";
    }
    ::close(lock);
}

// Another copy of the program (another build, another installed version) started while one runs
// hands its file to the running one and ends: the lock and the socket are one per user, and the
// copy never takes over the running one's name.
TEST_F(Panorel, AnotherCopyOfTheProgramHandsOverToTheRunningOne)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);
    const fs::path copy = root / "copy" / "panorel-lx62";
    fs::create_directories(copy.parent_path());
    fs::copy_file(LX62_PANOREL_PROGRAM, copy);
    fs::permissions(copy, fs::perms::owner_all);

    std::vector<std::string> seen;
    for (const std::string& program : {copy.string(), std::string(LX62_PANOREL_PROGRAM)}) {
        SCOPED_TRACE(program);
        const fs::path scene = root / "scenes" / (fs::path(program).parent_path().filename().string() + ".LX62");
        writeSceneFile(scene, 44);
        ChildProcess second;
        ASSERT_TRUE(second.start(program, {scene.string()}));
        EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0)) << "handed over and ended";
        EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joinedLines(seen);
    }
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
}

// The private folder of the lock and the socket made first by another user (as /tmp/lx62-<uid>
// can be without a runtime folder), or a lock file there that is not the person's alone: the
// program says why it cannot start, in a box and on standard error, and ends with status 1.
TEST_F(Panorel, WithoutAPrivatePlaceForItsLockItSaysWhyItCannotStart)
{
    const bool asRoot = ::geteuid() == 0;
    const fs::path folder = runtime / "lx62";
    const fs::path lock = folder / "Panorel_LX62.lock";
    struct Case
    {
        const char* what;
        fs::path taken;
        bool isFolder;
        std::string reason;
    };
    const Case cases[] = {
        {"the folder", folder, true,
         folder.string() + (asRoot ? " belongs to another user (uid 65534)" : " is open to other users (mode 0777)")},
        {"the lock file", lock, false,
         lock.string() + (asRoot ? " belongs to another user (uid 65534)" : " is open to other users (mode 0666)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        if (c.isFolder) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        } else {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            ::close(::open(lock.c_str(), O_RDWR | O_CREAT, 0666));
        }
        ::chmod(c.taken.c_str(), c.isFolder ? 0777 : 0666);
        if (asRoot) {
            ASSERT_EQ(::chown(c.taken.c_str(), 65534, 65534), 0);
        }
        ChildProcess program;
        ASSERT_TRUE(startInShell(program, root, "LX62_TRACE_SHELL=1"));
        std::vector<std::string> seen;
        const std::string said = "Panorel LX62 cannot start: " + c.reason + ".";
        EXPECT_TRUE(waitForLine(program, said, seen)) << joinedLines(seen);
        EXPECT_TRUE(waitForLine(program, "box " + said, seen)) << joinedLines(seen);
        ::kill(program.pid(), SIGTERM);
        const std::optional<int> status = program.waitForExit(kStepMs);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    }
    fs::remove_all(folder);
}

TEST_F(Panorel, WithoutTheComponentItSaysWhyAndHowToRegisterIt)
{
    const fs::path emptyRegistry = root / "empty-registry";
    fs::create_directories(emptyRegistry);
    // A registry whose module went away after it was registered.
    const fs::path staleRegistry = root / "stale-registry";
    fs::create_directories(staleRegistry);
    const fs::path module = root / "tmp" / "Parmlink_LX62.so";
    fs::copy_file(LX62_PARMLINK_MODULE, module);
    {
        ChildProcess registration;
        ASSERT_TRUE(
            registration.start("/bin/sh", {"-c", "LX62_REGISTRY_DIR=\"$1\" exec \"$2\" \"$3\" 2>&1", "sh",
                                           staleRegistry.string(), LX62_REGSVR_PROGRAM, module.string()}));
        ASSERT_EQ(registration.waitForExit(kStepMs), std::optional<int>(0));
    }
    fs::remove(module);

    struct Case
    {
        fs::path registry;
        std::string reason;
    };
    for (const Case& c :
         {Case{emptyRegistry, "is not registered in the registry at " + emptyRegistry.string()},
          Case{staleRegistry, "could not be loaded: " + module.string()}}) {
        ChildProcess program;
        ASSERT_TRUE(startInShell(program, root, "LX62_REGISTRY_DIR='" + c.registry.string() + "'"));
        std::vector<std::string> lines;
        ASSERT_TRUE(waitForLine(program, "cannot load Parmlink.", lines)) << joinedLines(lines);
        for (int i = 0; i < 2; ++i) {
            const std::optional<std::string> line = program.readLine(kStepMs);
            ASSERT_TRUE(line.has_value()) << joinedLines(lines);
            lines.push_back(*line);
        }
        EXPECT_NE(lines[lines.size() - 2].find(c.reason), std::string::npos) << joinedLines(lines);
        EXPECT_EQ(lines.back(),
                  std::string("Register it with: ") + LX62_REGSVR_PROGRAM + " " + LX62_PARMLINK_MODULE);
        // The box after it does not keep a session end waiting.
        ::kill(program.pid(), SIGTERM);
        const std::optional<int> status = program.waitForExit(kStepMs);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    }
}

// The X server goes away while the device's meters flow, and a session end follows: the program
// ends (the display's loss ends it from inside the event loop) with its device threads still
// calling back, which must not reach memory the ending program has freed. Under
// AddressSanitizer (the asan preset) any such access ends the run with a report.
TEST_F(Panorel, LosingTheDisplayWhileTheDeviceTalksEndsTheProgramCleanly)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    for (int round = 0; round < 6; ++round) {
        ChildProcess display;
        ASSERT_TRUE(display.start("/usr/bin/Xvfb",
                                  {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"}));
        const std::optional<std::string> number = display.readLine(kStepMs);
        ASSERT_TRUE(number.has_value()) << "Xvfb gave no display";
        ChildProcess program;
        ASSERT_TRUE(startInShell(program, root,
                                 "QT_QPA_PLATFORM=xcb DISPLAY=:" + *number + " ASAN_OPTIONS=detect_leaks=0"));
        std::vector<std::string> seen;
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
        display.kill();
        ::kill(program.pid(), SIGTERM);
        while (const std::optional<std::string> line = program.readLine(kStepMs)) {
            seen.push_back(*line);
        }
        const std::optional<int> status = program.waitForExit(kStepMs);
        ASSERT_TRUE(status.has_value()) << "round " << round << ": the program did not end";
        const std::string output = joinedLines(seen);
        EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << "round " << round << ":\n" << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << "round " << round << ":\n" << output;
    }
}

namespace {

using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::memoryDifferences;

// A mix over the channels, the FX units, the master, the reverb and the amp, as the current data
// of a scene file: every value unlike the device's default, and unlike the mix of another `seed`
// wherever the range has room for it.
std::vector<SceneParam> mixOf(int seed)
{
    static constexpr uint16_t kParams[] = {4, 12, 13, 14, 15, 16, 44, 30, 31, 66, 71, 79, 80, 147};
    std::vector<SceneParam> mix;
    for (const uint16_t param : kParams) {
        const lx62::protocol::ParamDescriptor& descriptor = *lx62::protocol::paramDescriptor(param);
        EXPECT_TRUE(lx62::protocol::kParamListMembership[param] & lx62::protocol::listbit::CurrentScene);
        const int64_t span = int64_t{descriptor.maximum} - descriptor.minimum + 1;
        SceneParam entry{param, {}};
        for (uint16_t element = 0; element < lx62::protocol::elementCount(descriptor); ++element) {
            const int64_t step = 1 + (seed * 7 + element) % (span - 1);
            entry.values.push_back(
                static_cast<int32_t>(descriptor.minimum + (descriptor.defaultValue - descriptor.minimum + step) % span));
        }
        mix.push_back(std::move(entry));
    }
    return mix;
}

// The device's whole memory once it has taken the mix on top of `before`.
DeviceMemoryValues withMix(DeviceMemoryValues before, const std::vector<SceneParam>& mix)
{
    for (const SceneParam& entry : mix)
        for (uint16_t element = 0; element < entry.values.size(); ++element)
            before[{entry.param, element, 0}].value = entry.values[element];
    return before;
}

// Two scene files, "evening" and "morning", whose mixes differ from each other and from the
// defaults, and the device's whole memory from `fresh` on once it took the morning's (`holdsB`)
// and then the evening's (`holdsA`).
struct TwoMixes
{
    TwoMixes(const fs::path& folder, const DeviceMemoryValues& fresh)
        : mixA(mixOf(1)), mixB(mixOf(2)), fileA(folder / "evening.LX62"), fileB(folder / "morning.LX62"),
          holdsB(withMix(fresh, mixB)), holdsA(withMix(holdsB, mixA))
    {
        writeSceneFile(fileA, mixA);
        writeSceneFile(fileB, mixB);
    }

    std::vector<SceneParam> mixA;
    std::vector<SceneParam> mixB;
    fs::path fileA;
    fs::path fileB;
    DeviceMemoryValues holdsB;
    DeviceMemoryValues holdsA;
};

// The stores the device has made (each recall asks for one).
int storeCount(const DeviceProcess& device)
{
    const std::string status = device.mustControl("status");
    const size_t at = status.find("\nstores ");
    return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 8);
}

// Polls until `holds` is true (of the device, the program's windows); false once `timeoutMs` passed.
template <typename Check> bool becomesTrue(Check holds, int timeoutMs = kStepMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A second start that hands `scene` over to the running instance and ends.
void handOver(const fs::path& scene)
{
    ChildProcess second;
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {scene.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
}

enum class Loss
{
    Unplugged,
    EmulatorEnded,
};

class RecallIntoALoss : public Panorel, public testing::WithParamInterface<Loss>
{
};

} // namespace

// A scene file handed over while the device cannot read (stopped), whose recall then goes into an
// unplug, or into the emulator's end and a new emulator: the device's whole memory holds the
// file's values once it is back, and nothing else changed; the mixer says it kept the scene and
// sent it again.
TEST_P(RecallIntoALoss, TheFilesMixReachesTheDeviceWholeOnceItIsBack)
{
    auto device = std::make_unique<DeviceProcess>();
    ASSERT_TRUE(device->start(socket));
    // Served before the mixer's driver: an unplug sent on it goes before what the mixer sent.
    lx62::device::wire::ControlSession panel;
    ASSERT_TRUE(panel.open(socket));
    ASSERT_TRUE(panel.send("status") && panel.reply(kStepMs));
    const DeviceMemoryValues fresh = device->memory();
    ChildProcess program;
    startRunning(program);
    std::vector<std::string> seen;

    const TwoMixes mixes(root / "scenes", fresh);
    handOver(mixes.fileB);
    ASSERT_TRUE(becomesTrue([&] { return storeCount(*device) == 1; }));
    ASSERT_EQ(memoryDifferences(mixes.holdsB, device->memory()), std::vector<std::string>{});
    ASSERT_FALSE(memoryDifferences(mixes.holdsB, mixes.holdsA).empty());

    ::kill(device->pid(), SIGSTOP);
    handOver(mixes.fileA);
    ASSERT_TRUE(waitForLine(program, "scene file loaded " + mixes.fileA.string(), seen)) << joinedLines(seen);
    DeviceMemoryValues expected;
    if (GetParam() == Loss::Unplugged) {
        ASSERT_TRUE(panel.send("unplug"));
        ::kill(device->pid(), SIGCONT);
        ASSERT_TRUE(panel.reply(kStepMs));
        ASSERT_TRUE(waitForLine(program, "mask no-device", seen)) << joinedLines(seen);
        device->mustControl("plug");
        expected = mixes.holdsA;
    } else {
        device->kill();
        ASSERT_TRUE(waitForLine(program, "mask no-device", seen)) << joinedLines(seen);
        device = std::make_unique<DeviceProcess>();
        ASSERT_TRUE(device->start(socket));
        expected = withMix(fresh, mixes.mixA);
    }
    ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
    const int stores = GetParam() == Loss::Unplugged ? 2 : 1;
    EXPECT_TRUE(becomesTrue([&] { return storeCount(*device) == stores; }))
        << "the device made " << storeCount(*device) << " stores\n"
        << joinedLines(seen);
    EXPECT_EQ(memoryDifferences(expected, device->memory()), std::vector<std::string>{})
        << "the device's memory against the file's values on what it held";
    EXPECT_NE(std::find(seen.begin(), seen.end(), "scene kept for the device's return"), seen.end())
        << joinedLines(seen);
    EXPECT_TRUE(waitForLine(program, "kept scene sent", seen)) << joinedLines(seen);

    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Losses, RecallIntoALoss, testing::Values(Loss::Unplugged, Loss::EmulatorEnded),
                         [](const testing::TestParamInfo<Loss>& info) {
                             return info.param == Loss::Unplugged ? "Unplugged" : "EmulatorEnded";
                         });

namespace {

enum class AbruptEnd
{
    Killed,      // kill -9
    DisplayLost, // its X server ended, as when a desktop session ends
};

// What the person did to the scene memories just before the end.
enum class SceneChange
{
    Loaded,      // a scene file handed over by a second start
    Stored,      // STORE: the mix under a name typed in the store dialog
    Imported,    // a file's scene chosen in the import dialog into another memory
    Initialised, // File > Initialize All Scenes, answered Yes
};

// An X server of the test's own, 1024x768 without a window manager.
class PrivateDisplay
{
public:
    bool start()
    {
        if (!server_.start("/usr/bin/Xvfb",
                           {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}))
            return false;
        const std::optional<std::string> number = server_.readLine(kStepMs);
        name_ = number ? ":" + *number : std::string();
        return number.has_value();
    }
    const std::string& name() const { return name_; }
    void end() { server_.kill(); }

private:
    ChildProcess server_;
    std::string name_;
};

// A person at the program on a display of the test's own, through XTest: keys on the window that
// holds the keyboard, clicks into a window.
class PersonAtProgram
{
public:
    explicit PersonAtProgram(const std::string& display)
    {
        ::setenv("DISPLAY", display.c_str(), 1);
        person_ = std::make_unique<lx62::xtest::Person>();
        ::unsetenv("DISPLAY");
    }

    bool ready() const { return person_->ready(); }

    // The main window shown and holding the keyboard. No window manager gives a window it maps the
    // keyboard here: it is given as one would.
    bool atTheMainWindow()
    {
        ::Window main = 0;
        if (!becomesTrue([&] { return (main = shown(person_->topLevel("Panorel LX62"))) != 0; }))
            return false;
        if (!person_->holdsFocus(main)) {
            XSetInputFocus(person_->display(), main, RevertToParent, CurrentTime);
            XSync(person_->display(), False);
        }
        return becomesTrue([&] { return person_->holdsFocus(main); });
    }

    // The keys pressed together: the modifier held while the key goes down and up.
    void keys(KeySym modifier, KeySym key)
    {
        person_->keyDown(modifier);
        person_->key(key);
        person_->keyUp(modifier);
    }
    void key(KeySym key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            person_->key(key);
    }
    void type(const std::string& text) { person_->type(text); }

    // A window of the program (named, or of that size) is shown and holds the keyboard; 0 when it
    // never comes.
    ::Window windowWithTheKeyboard(const std::string& name)
    {
        return withTheKeyboard([&] { return shown(person_->topLevel(name)); });
    }
    ::Window windowWithTheKeyboard(int width, int height)
    {
        return withTheKeyboard([&] { return person_->topLevelOfSize(width, height); });
    }

    // A pop-up (a list, a menu) is shown and holds the keyboard: another client's grab keeps this
    // one from taking it.
    bool popUpWithTheKeyboard()
    {
        return becomesTrue([&] {
            if (person_->popup() == 0)
                return false;
            const int grabbed = XGrabKeyboard(person_->display(), DefaultRootWindow(person_->display()), False,
                                              GrabModeAsync, GrabModeAsync, CurrentTime);
            if (grabbed == GrabSuccess)
                XUngrabKeyboard(person_->display(), CurrentTime);
            XSync(person_->display(), False);
            return grabbed == AlreadyGrabbed;
        });
    }

    // A window other than the main window (a box the program asks in) holds the keyboard.
    bool anotherWindowWithTheKeyboard()
    {
        return becomesTrue([&] {
            const ::Window focus = person_->focus();
            return focus != 0 && focus != PointerRoot && !person_->holdsFocus(person_->topLevel("Panorel LX62"));
        });
    }

    bool gone(::Window window)
    {
        return becomesTrue([&] { return shown(window) == 0; });
    }

    void click(::Window window, int x, int y)
    {
        person_->moveTo(window, x, y);
        person_->click();
    }

private:
    // The window if it is mapped and viewable, else 0.
    ::Window shown(::Window window) const
    {
        XWindowAttributes attributes{};
        return window != 0 && XGetWindowAttributes(person_->display(), window, &attributes) &&
                       attributes.map_state == IsViewable
                   ? window
                   : 0;
    }

    template <typename Find> ::Window withTheKeyboard(Find find)
    {
        ::Window found = 0;
        return becomesTrue([&] { return (found = find()) != 0 && person_->holdsFocus(found); }) ? found : 0;
    }

    std::unique_ptr<lx62::xtest::Person> person_;
};

// The scene memories the settings file holds (number and name), and whether it marks them unsaved.
struct SettingsScenes
{
    std::map<int, std::string> names;
    bool unsaved = false;
    bool operator==(const SettingsScenes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SettingsScenes& scenes)
{
    for (const auto& [number, name] : scenes.names)
        out << number << " \"" << name << "\", ";
    return out << (scenes.unsaved ? "marked unsaved" : "not marked unsaved");
}

SettingsScenes scenesIn(const std::string& settings)
{
    SettingsScenes scenes;
    const std::regex scene("<Scene No=\"(\\d+)\" name=\"([^\"]*)\"");
    for (auto found = std::sregex_iterator(settings.begin(), settings.end(), scene); found != std::sregex_iterator();
         ++found)
        scenes.names[std::stoi((*found)[1])] = (*found)[2];
    scenes.unsaved = settings.find("<Unsaved") != std::string::npos;
    return scenes;
}

class SceneMemoriesAcrossAnAbruptEnd : public Panorel
{
protected:
    std::string settingsText() const
    {
        std::ifstream file(settingsFile());
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // Starts the program on the display and waits until it runs unmasked on the device.
    void startOn(ChildProcess& program, const std::string& display, std::vector<std::string>& seen)
    {
        ASSERT_TRUE(startInShell(program, root, "QT_QPA_PLATFORM=xcb DISPLAY=" + display));
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joinedLines(seen);
    }

    // The device sets every value of the mix from its own panel.
    static void setOnTheDevice(DeviceProcess& device, const std::vector<SceneParam>& mix)
    {
        for (const SceneParam& entry : mix)
            for (size_t element = 0; element < entry.values.size(); ++element)
                device.mustControl("set " + std::to_string(entry.param) + " " + std::to_string(element) + " " +
                                   std::to_string(entry.values[element]));
    }
};

} // namespace

// Each change of the scene memories (a scene file loaded, a scene stored, one imported, all
// initialised), made as a person makes it in the program on an X server, and the program then ended
// by no hand of its own (kill -9, or its X server ended: nothing written at its end). The settings
// file holds the memories and their unsaved mark as they were made; the next start has them (its
// own close writes them back), and a recall there in the scene list makes the device play the
// memory: the device's whole memory is what it held when it was stored, or the file's mix on top of
// what it held before.
TEST_F(SceneMemoriesAcrossAnAbruptEnd, EveryChangeIsThereAtTheNextStart)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    const TwoMixes mixes(root / "scenes", device.memory());
    // The next starts, and the kill -9 cases, are on this display.
    PrivateDisplay steady;
    ASSERT_TRUE(steady.start());

    const std::pair<SceneChange, const char*> changes[] = {{SceneChange::Loaded, "loaded"},
                                                           {SceneChange::Stored, "stored"},
                                                           {SceneChange::Imported, "imported"},
                                                           {SceneChange::Initialised, "initialised"}};
    for (const auto& [change, changeName] : changes) {
        for (const AbruptEnd end : {AbruptEnd::Killed, AbruptEnd::DisplayLost}) {
            SCOPED_TRACE(std::string(changeName) + (end == AbruptEnd::Killed ? ", then kill -9" : ", then the X server ended"));
            // A first start each time.
            fs::remove(settingsFile());
            std::optional<PrivateDisplay> lost;
            if (end == AbruptEnd::DisplayLost) {
                lost.emplace();
                ASSERT_TRUE(lost->start());
            }
            const std::string display = lost ? lost->name() : steady.name();
            ChildProcess program;
            std::vector<std::string> seen;
            startOn(program, display, seen);
            auto person = std::make_unique<PersonAtProgram>(display);
            ASSERT_TRUE(person->ready());
            ASSERT_TRUE(person->atTheMainWindow()) << "the main window never held the keyboard";

            // The memory a recall at the next start plays, and what the device then holds.
            int recalled = 0;
            std::optional<DeviceMemoryValues> played;
            SettingsScenes expected;
            const auto load = [&](const fs::path& file, const std::vector<SceneParam>& mix) {
                const DeviceMemoryValues before = device.memory();
                handOver(file);
                ASSERT_TRUE(waitForLine(program, "scene file loaded " + file.string(), seen)) << joinedLines(seen);
                ASSERT_TRUE(becomesTrue([&] { return memoryDifferences(withMix(before, mix), device.memory()).empty(); }))
                    << joinedLines(memoryDifferences(withMix(before, mix), device.memory()));
            };
            switch (change) {
            case SceneChange::Loaded:
                load(mixes.fileA, mixes.mixA);
                recalled = 4;
                expected = {{{4, "Handed over"}}, false};
                break;
            case SceneChange::Stored: {
                // The morning's mix on the device, then stored in memory 6, chosen in the dialog's
                // list, under a name typed in its NAME.
                load(mixes.fileB, mixes.mixB);
                person->keys(XK_Control_L, XK_t);
                const ::Window dialog = person->windowWithTheKeyboard(247, 472);
                ASSERT_NE(dialog, 0u) << "the store dialog never came";
                person->click(dialog, 28 + 40, 103 + 5 * 16 + 7); // the list's sixth row
                person->click(dialog, 51 + 20, 63 + 7);           // NAME
                person->type("Keep");
                person->key(XK_Return);
                ASSERT_TRUE(person->gone(dialog)) << "the store dialog stayed";
                played = device.memory();
                recalled = 6;
                expected = {{{4, "Handed over"}, {6, "Keep"}}, true};
                break;
            }
            case SceneChange::Imported: {
                // The evening file's scene 4 into memory 7.
                person->keys(XK_Control_L, XK_i);
                const ::Window chooser = person->windowWithTheKeyboard("Open Scene File");
                ASSERT_NE(chooser, 0u) << "the file dialog never came";
                person->type(mixes.fileA.string());
                person->key(XK_Return);
                const ::Window dialog = person->windowWithTheKeyboard(462, 433);
                ASSERT_NE(dialog, 0u) << "the import dialog never came";
                person->key(XK_Up, 20);
                person->key(XK_Down, 3);
                person->key(XK_Right);
                person->key(XK_Up, 20);
                person->key(XK_Down, 6);
                person->click(dialog, 221 + 10, 214 + 8); // Import
                person->key(XK_Return);
                ASSERT_TRUE(person->gone(dialog)) << "the import dialog stayed";
                recalled = 7;
                expected = {{{7, "Handed over"}}, true};
                break;
            }
            case SceneChange::Initialised: {
                load(mixes.fileA, mixes.mixA);
                person->keys(XK_Alt_L, XK_f);
                ASSERT_TRUE(person->popUpWithTheKeyboard()) << "the file menu never came";
                person->key(XK_a);
                ASSERT_TRUE(waitForLine(program, "box Initialize all scenes?", seen)) << joinedLines(seen);
                ASSERT_TRUE(person->anotherWindowWithTheKeyboard()) << "the question never held the keyboard";
                person->key(XK_Return);
                expected = {{}, true};
                break;
            }
            }
            // On disk as it was made, before any end.
            EXPECT_TRUE(becomesTrue([&] { return scenesIn(settingsText()) == expected; }))
                << "the settings file holds " << scenesIn(settingsText()) << ", not " << expected;

            if (end == AbruptEnd::DisplayLost) {
                person.reset(); // its connection would end this test with the server
                lost->end();
            } else {
                ::kill(program.pid(), SIGKILL);
            }
            while (const std::optional<std::string> line = program.readLine(kStepMs))
                seen.push_back(*line);
            ASSERT_TRUE(program.waitForExit(kStepMs).has_value()) << "the program did not end";
            EXPECT_EQ(std::find(seen.begin(), seen.end(), "settings written"), seen.end())
                << "the program wrote its settings at its end after all: no abrupt end\n"
                << joinedLines(seen);
            EXPECT_EQ(scenesIn(settingsText()), expected);

            // Another mix on the device meanwhile, from its panel.
            setOnTheDevice(device, mixOf(3));
            ChildProcess next;
            std::vector<std::string> nextSeen;
            startOn(next, steady.name(), nextSeen);
            if (recalled != 0) {
                PersonAtProgram there(steady.name());
                ASSERT_TRUE(there.atTheMainWindow()) << "the main window never held the keyboard";
                const DeviceMemoryValues before = device.memory();
                const DeviceMemoryValues wanted = played ? *played : withMix(before, mixes.mixA);
                ASSERT_FALSE(memoryDifferences(wanted, before).empty()) << "the device plays the memory already";
                there.keys(XK_Control_L, XK_l);
                ASSERT_TRUE(there.popUpWithTheKeyboard()) << "the scene list never came";
                there.key(XK_Up, 21);
                there.key(XK_Down, recalled);
                there.key(XK_Return);
                EXPECT_TRUE(becomesTrue([&] { return memoryDifferences(wanted, device.memory()).empty(); }))
                    << "after a recall of scene " << recalled << " the device's memory differs from it:\n"
                    << joinedLines(memoryDifferences(wanted, device.memory())) << joinedLines(nextSeen);
            }
            ::kill(next.pid(), SIGTERM);
            EXPECT_TRUE(waitForLine(next, "settings written", nextSeen)) << joinedLines(nextSeen);
            EXPECT_EQ(next.waitForExit(kStepMs), std::optional<int>(0));
            EXPECT_EQ(scenesIn(settingsText()), expected) << "written back by the next start's close";
        }
    }
}

// The unplug as a person makes it: 0 to 150 ms after the mixer has the handed-over path, plugged in
// again 300 ms later, over runs spread across that window (LX62_UNPLUG_RUNS of them, 4 unless
// given). Every run ends with the file's values on the device, or with a box that says they could
// not be restored; none loses them without a word.
TEST_F(Panorel, AnUnplugJustAfterASceneFileIsHandedOverLosesNothingWithoutAWord)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    const TwoMixes mixes(root / "scenes", device.memory());
    const fs::path& fileA = mixes.fileA;
    const fs::path& fileB = mixes.fileB;
    const DeviceMemoryValues& holdsA = mixes.holdsA;
    const DeviceMemoryValues& holdsB = mixes.holdsB;
    const char* given = std::getenv("LX62_UNPLUG_RUNS");
    const int runs = std::max(2, given ? std::atoi(given) : 4);

    auto program = std::make_unique<ChildProcess>();
    std::vector<std::string> seen;
    const auto startWithB = [&] {
        program = std::make_unique<ChildProcess>();
        startRunning(*program);
        handOver(fileB);
        return becomesTrue([&] { return memoryDifferences(holdsB, device.memory()).empty(); });
    };
    ASSERT_TRUE(startWithB());
    int whole = 0;
    int told = 0;
    std::vector<int> lost;
    std::vector<std::string> firstLoss;
    for (int run = 0; run < runs; ++run) {
        const int offsetMs = 150 * run / (runs - 1);
        const size_t runStart = seen.size();
        ChildProcess second;
        ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {fileA.string()}));
        ASSERT_TRUE(waitForLine(*program, "scene path " + fileA.string(), seen)) << joinedLines(seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
        device.mustControl("unplug");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        device.mustControl("plug");
        EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
        ASSERT_TRUE(waitForLine(*program, "connected", seen)) << "run " << run << "\n" << joinedLines(seen);
        // Whole on the device, or said; the trace shows a box as it comes up, also one that came
        // before the device was back (the hand-over found it unplugged).
        const auto isBox = [](const std::string& line) { return line.rfind("box ", 0) == 0; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        bool boxed = std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(runStart), seen.end(), isBox);
        bool arrived = false;
        while (!boxed && !(arrived = memoryDifferences(holdsA, device.memory()).empty()) &&
               std::chrono::steady_clock::now() < deadline) {
            while (const std::optional<std::string> line = program->readLine(20)) {
                seen.push_back(*line);
                boxed = boxed || isBox(*line);
            }
        }
        if (boxed) {
            ++told;
            ::kill(program->pid(), SIGTERM);
            EXPECT_EQ(program->waitForExit(kStepMs), std::optional<int>(0));
            ASSERT_TRUE(startWithB()) << "run " << run;
            continue;
        }
        if (arrived) {
            ++whole;
        } else {
            if (lost.empty())
                firstLoss = memoryDifferences(holdsA, device.memory());
            lost.push_back(offsetMs);
        }
        handOver(fileB);
        ASSERT_TRUE(becomesTrue([&] { return memoryDifferences(holdsB, device.memory()).empty(); }))
            << "run " << run;
    }
    std::cout << "unplugs 0-150 ms after the hand-over: " << runs << " runs, " << whole << " whole on the device, "
              << told << " told in a box, " << lost.size() << " lost without a word\n";
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << runs
                              << " runs lost the file's mix without a word, the first unplugged "
                              << lost.front() << " ms after the hand-over; the device held, against the file:\n"
                              << joinedLines(firstLoss) << "the mixer's trace:\n"
                              << joinedLines(seen);
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitForExit(kStepMs), std::optional<int>(0));
}
