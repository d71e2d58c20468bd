// The link, the send thread and the output thread against the real USB bulk component, created
// through a temporary registry, and a real lx62-device process on a temporary socket.
#include "protocol/SysExCodec.h"
#include "server/link/CmdSendThread.h"
#include "server/link/SysExDecoder.h"
#include "server/link/UsbDeviceLink.h"
#include "server/link/tests/FakeUsbBulk.h"

#include "platform/com/InprocServer.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

using namespace lx62::server;
using lx62::com::ComPtr;
using lx62::device::testing::DeviceProcess;
using lx62::device::testing::testSocketPath;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr auto kWait = std::chrono::seconds(10);

HRESULT registerComponent()
{
    void* module = ::dlopen(LX62_USBBULK_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return E_FAIL;
    const auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(module, "DllRegisterServer"));
    const HRESULT hr = function ? function() : E_FAIL;
    ::dlclose(module);
    return hr;
}

// What reached the link from the device and the component, with waits for it. The received bytes
// are cut into messages at 0xF0 and 0xF7, as the receive path does.
struct Observed
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> messages;
    Bytes tail;
    std::vector<bool> presence;
    std::vector<uint32_t> rates;
    int losses = 0; // of the open device, reported before the absence

    template <typename Predicate> bool waitFor(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kWait, [&] { return predicate(); });
    }
    template <typename Message> std::vector<Message> decoded()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return decodedHeld<Message>();
    }
    // With the mutex held (inside waitFor's predicate).
    template <typename Message> std::vector<Message> decodedHeld()
    {
        std::vector<Message> found;
        for (const Bytes& message : messages) {
            const sysex::ReceivedMessage decoded = sysex::decodeMessage(message.data(), message.size());
            if (const auto* typed = std::get_if<Message>(&decoded))
                found.push_back(*typed);
        }
        return found;
    }
};

class Receiver final : public MidiReceiver
{
public:
    explicit Receiver(std::shared_ptr<Observed> observed) : observed_(std::move(observed)) {}
    void append(const uint8_t* bytes, uint32_t count) override
    {
        {
            std::lock_guard<std::mutex> guard(observed_->mutex);
            for (uint32_t i = 0; i < count; ++i) {
                if (bytes[i] == lx62::protocol::sysex::kStart)
                    observed_->tail.clear();
                observed_->tail.push_back(bytes[i]);
                if (bytes[i] == lx62::protocol::sysex::kEnd) {
                    observed_->messages.push_back(observed_->tail);
                    observed_->tail.clear();
                }
            }
        }
        observed_->changed.notify_all();
    }

private:
    std::shared_ptr<Observed> observed_;
};

class Status final : public DeviceStatusSink
{
public:
    explicit Status(std::shared_ptr<Observed> observed) : observed_(std::move(observed)) {}
    void devicePresenceChanged(bool present) override
    {
        {
            std::lock_guard<std::mutex> guard(observed_->mutex);
            observed_->presence.push_back(present);
        }
        observed_->changed.notify_all();
    }
    void sampleRateChanged(uint32_t hertz) override
    {
        {
            std::lock_guard<std::mutex> guard(observed_->mutex);
            observed_->rates.push_back(hertz);
        }
        observed_->changed.notify_all();
    }
    void openDeviceLost() override
    {
        std::lock_guard<std::mutex> guard(observed_->mutex);
        ++observed_->losses;
    }

private:
    std::shared_ptr<Observed> observed_;
};

// Passes everything to the real port and remembers the length of each write.
class CountingPort final : public test::FakeObject<IUsbBulkPort>
{
public:
    explicit CountingPort(ComPtr<IUsbBulkPort> port) : port_(std::move(port)) {}
    HRESULT STDMETHODCALLTYPE advise(uint32_t mode, IUsbBulkPortObserver* observer) override
    {
        return port_->advise(mode, observer);
    }
    HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            lengths_.push_back(length);
        }
        return port_->write(mode, length, bytes, cookie);
    }
    std::vector<uint32_t> lengths()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lengths_;
    }

private:
    ComPtr<IUsbBulkPort> port_;
    std::mutex mutex_;
    std::vector<uint32_t> lengths_;
};

std::string hex(const Bytes& bytes)
{
    return lx62::device::toHexText(bytes);
}

Bytes messageOf(ModelCommand type, const void* payload, uint32_t length)
{
    Bytes bytes;
    SysExEncoder::build(type, payload, length, bytes);
    return bytes;
}

class LinkEmulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(S_OK, registerComponent()); }

    void SetUp() override
    {
        socket = testSocketPath("link");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    }

    void TearDown() override
    {
        sender.reset();
        link.reset();
    }

    void startAndOpen()
    {
        ASSERT_TRUE(emulator.start(socket));
        link = std::make_unique<UsbDeviceLink>(std::make_unique<Receiver>(observed), &status);
        ASSERT_TRUE(link->hasComponent());
        ASSERT_TRUE(link->openDevice());
    }

    // The emulator's log, without the notes on dropped messages.
    std::vector<std::string> emulatorLog()
    {
        std::vector<std::string> lines = emulator.log();
        for (std::string& line : lines)
            line = line.substr(0, line.find(" ;"));
        return lines;
    }

    // A version request answered means the emulator has taken in everything before it.
    void syncWithEmulator(size_t repliesBefore)
    {
        ASSERT_TRUE(sender->queue(ModelCommand::VersionRequest, nullptr, 0, false));
        ASSERT_TRUE(observed->waitFor(
            [&] { return observed->decodedHeld<sysex::VersionReply>().size() > repliesBefore; }));
    }

    std::string socket;
    DeviceProcess emulator;
    std::shared_ptr<Observed> observed = std::make_shared<Observed>();
    Status status{observed};
    std::unique_ptr<UsbDeviceLink> link;
    std::unique_ptr<CmdSendThread> sender;
};

} // namespace

TEST_F(LinkEmulatorTest, QueuedCommandsReachTheEmulatorByteForByte)
{
    startAndOpen();
    sender = std::make_unique<CmdSendThread>(link->port().get());
    const ParamChangeCommand change{12, 2, 77, 0};
    const ParamChangeCommand effect{0, 1, 0, 0}; // channel strip on channel 1, first insert point
    const uint8_t editor[] = "EDITOR\n2.1.1";
    const Bytes chunk(200, 0x41);

    ASSERT_TRUE(sender->sendNow(ModelCommand::HostMode, nullptr, 0));
    ASSERT_TRUE(sender->queue(ModelCommand::EditorInfo, editor, sizeof editor, false));
    ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &change, sizeof change, true));
    ASSERT_TRUE(sender->queue(ModelCommand::EffectAssign, &effect, sizeof effect, false));
    ASSERT_TRUE(sender->queue(ModelCommand::SceneBulkWrite, chunk.data(), 200, false));
    ASSERT_TRUE(sender->queue(ModelCommand::StoreRequest1, nullptr, 0, false));
    syncWithEmulator(0);

    Bytes dump;
    ASSERT_TRUE(BulkWriter::build(chunk.data(), chunk.size(), BulkWriter::kSceneAddress, dump));
    const std::vector<std::string> expected = {
        hex(messageOf(ModelCommand::HostMode, nullptr, 0)),
        hex(messageOf(ModelCommand::EditorInfo, editor, sizeof editor)),
        hex(messageOf(ModelCommand::ParamChange, &change, 0)),
        hex(messageOf(ModelCommand::EffectAssign, &effect, 0)),
        hex(dump),
        hex(messageOf(ModelCommand::StoreRequest1, nullptr, 0)),
        hex(messageOf(ModelCommand::VersionRequest, nullptr, 0)),
    };
    EXPECT_EQ(emulatorLog(), expected);
    EXPECT_TRUE(observed->waitFor([&] { return !observed->decodedHeld<sysex::OperationDone>().empty(); }));
}

TEST_F(LinkEmulatorTest, SeventyThousandBytesLeaveAsTwoWrites)
{
    startAndOpen();
    const ComPtr<CountingPort> counting = lx62::com::make<CountingPort>(link->port());
    {
        OutThread out(counting.get());
        out.setHold(true);
        std::vector<std::string> expected;
        // 3679 changes of 19 bytes and 11 version requests of 9 bytes: 70000 bytes.
        for (int i = 0; i < 3690; ++i) {
            const ParamChangeCommand change{12, static_cast<uint16_t>(i % 6), i % 100, 0};
            const Bytes message = i % 335 == 334 ? messageOf(ModelCommand::VersionRequest, nullptr, 0)
                                                 : messageOf(ModelCommand::ParamChange, &change, 0);
            ASSERT_TRUE(out.send(message.data(), static_cast<uint32_t>(message.size()), true));
            expected.push_back(hex(message));
        }
        out.setHold(false);
        ASSERT_TRUE(
            observed->waitFor([&] { return observed->decodedHeld<sysex::VersionReply>().size() == 11; }));
        EXPECT_EQ(counting->lengths(), (std::vector<uint32_t>{65536, 4464}));
        EXPECT_EQ(emulatorLog(), expected);
        EXPECT_TRUE(out.waitUntilSent(5000));
    }
}

TEST_F(LinkEmulatorTest, StopAndRestartOfTheDeviceAreRemovalAndArrival)
{
    startAndOpen();
    ASSERT_TRUE(emulator.stop());
    ASSERT_TRUE(observed->waitFor([&] { return !observed->presence.empty(); }));
    EXPECT_EQ(observed->presence.back(), false);
    EXPECT_TRUE(observed->waitFor([&] { return observed->losses == 1; })) << "the open device was lost";
    EXPECT_FALSE(link->isPresent());
    EXPECT_TRUE(link->heldDeviceGone());
    link->closeDevice(); // as the model service does on the loss

    DeviceProcess again;
    ASSERT_TRUE(again.start(socket));
    ASSERT_TRUE(observed->waitFor([&] { return observed->presence.back(); }));
    EXPECT_TRUE(link->isPresent());
    ASSERT_TRUE(link->openDevice());

    again.mustControl("unplug");
    ASSERT_TRUE(observed->waitFor([&] { return !observed->presence.back(); }));
    EXPECT_TRUE(observed->waitFor([&] { return observed->losses == 2; }));
    again.mustControl("plug");
    ASSERT_TRUE(observed->waitFor([&] { return observed->presence.back(); }));
    EXPECT_TRUE(link->openDevice());
    link.reset();
}

TEST_F(LinkEmulatorTest, SampleRateChangeIsReported)
{
    startAndOpen();
    uint32_t hertz = 0;
    ASSERT_TRUE(link->sampleRate(hertz));
    EXPECT_EQ(hertz, 48000u);
    emulator.mustControl("rate 96000");
    ASSERT_TRUE(observed->waitFor([&] { return !observed->rates.empty(); }));
    EXPECT_EQ(observed->rates.back(), 96000u);
    ASSERT_TRUE(link->sampleRate(hertz));
    EXPECT_EQ(hertz, 96000u);
}

TEST_F(LinkEmulatorTest, PanelChangeArrivesAsReceivedBytes)
{
    startAndOpen();
    emulator.mustControl("set 12 3 100");
    ASSERT_TRUE(observed->waitFor([&] { return !observed->messages.empty(); }));
    const std::vector<sysex::ParamReport> reports = observed->decoded<sysex::ParamReport>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].paramId, 12);
    EXPECT_EQ(reports[0].element, 3);
    EXPECT_EQ(reports[0].value, 100);
}

TEST_F(LinkEmulatorTest, MalformedMessagesFromTheDeviceAreDroppedWithoutHarm)
{
    startAndOpen();
    sender = std::make_unique<CmdSendThread>(link->port().get());
    emulator.mustControl("send F0 7D 10 4C 3E 01 01 00 00 F7");       // truncated change
    emulator.mustControl("send F0 7D 10 4C 3E 01 01 00 00 0C 00 00"); // never ended
    emulator.mustControl("send 01 02 03 F7");                         // no start
    emulator.mustControl("send F0 7D 00 4C 7F 7F 3E 01 01 00 F7");    // dump whose count lies
    emulator.mustControl("set 13 1 5");
    ASSERT_TRUE(observed->waitFor([&] { return !observed->decodedHeld<sysex::ParamReport>().empty(); }));
    {
        std::lock_guard<std::mutex> guard(observed->mutex);
        size_t understood = 0;
        for (const Bytes& message : observed->messages)
            understood +=
                !std::holds_alternative<std::monostate>(sysex::decodeMessage(message.data(), message.size()));
        EXPECT_EQ(understood, 1u);
    }
    const std::vector<sysex::ParamReport> reports = observed->decoded<sysex::ParamReport>();
    EXPECT_EQ(reports[0].paramId, 13);
    EXPECT_EQ(reports[0].value, 5);
    // The link still works both ways.
    syncWithEmulator(0);
}

TEST_F(LinkEmulatorTest, OutputFollowsThePortOfAReopenedDevice)
{
    startAndOpen();
    sender = std::make_unique<CmdSendThread>(link->port().get());
    emulator.mustControl("unplug");
    ASSERT_TRUE(observed->waitFor([&] { return !observed->presence.empty() && !observed->presence.back(); }));
    emulator.mustControl("plug");
    ASSERT_TRUE(observed->waitFor([&] { return observed->presence.back(); }));

    // As the model service reopens: the output thread lets go of the old port first.
    sender->outThread().setPort(nullptr);
    ASSERT_TRUE(link->openDevice());
    sender->outThread().setPort(link->port().get());
    emulator.mustControl("log clear");
    ASSERT_TRUE(sender->sendNow(ModelCommand::HostMode, nullptr, 1));
    syncWithEmulator(0);
    EXPECT_EQ(emulatorLog(),
              (std::vector<std::string>{hex(messageOf(ModelCommand::HostMode, nullptr, 1)),
                                        hex(messageOf(ModelCommand::VersionRequest, nullptr, 0))}));
}
