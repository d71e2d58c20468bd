// The component as the server uses it: registered in a temporary registry, created through
// CoCreateInstance, talking to a real lx62-device process on a temporary socket.
#include "interfaces/IUsbBulk.h"
#include "interfaces/LX62DeviceIds.h"
#include "platform/com/Com.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/TaskMemory.h"
#include "standins/device/DeviceMessages.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/device/wire/UnixSocket.h"
#include "standins/usbbulk/tests/RecordingObservers.h"
#include "testsupport/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lx62::usbbulk {
namespace {

using com::ComPtr;
using com::TaskMemory;
using device::testing::DeviceProcess;
using device::testing::testSocketPath;
using testing::DevObserver;
using testing::PortObserver;
using testing::RootObserver;
using Bytes = std::vector<uint8_t>;

const Bytes kVersionRequest{0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x00, 0x70, 0x02, 0xF7};
const Bytes kHostMode1{0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x03, 0x09, 0x01, 0x01, 0xF7};

HRESULT callExport(const char* name)
{
    return lx62::com::callModuleExport(LX62_USBBULK_MODULE, name);
}

// An asynchronous write as the server's output thread makes it: a CoTaskMemAlloc block that is
// also the cookie, freed when its completion comes.
TaskMemory<uint8_t> taskCopy(const Bytes& bytes)
{
    TaskMemory<uint8_t> block(static_cast<uint8_t*>(CoTaskMemAlloc(bytes.size())));
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

class UsbBulkComponentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(S_OK, callExport("DllRegisterServer")); }

    void SetUp() override
    {
        path_ = testSocketPath("usb");
        ::setenv("LX62_DEVICE_SOCKET", path_.c_str(), 1);
    }

    void TearDown() override
    {
        if (port_) {
            port_->advise(kUsbPortAdviseRemove, receiver_.get());
            port_->advise(kUsbPortAdviseRemove, completions_.get());
        }
        port_ = nullptr;
        device_ = nullptr;
        root_ = nullptr;
        CoFreeUnusedLibrariesEx(0, 0);
    }

    void createRoot()
    {
        ASSERT_EQ(S_OK,
                  CoCreateInstance(CLSID_UsbBulk, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(root_.put())));
    }

    uint32_t enumerateCount(HRESULT expected = S_OK)
    {
        UsbDeviceList list{99, nullptr};
        EXPECT_EQ(expected, root_->enumerate(&list));
        const TaskMemory<UsbDeviceRecord> items(list.items);
        return list.count;
    }

    // Enumerate, open, take port 0 and add the receiving and completion observers, as the server does.
    void openPort()
    {
        ASSERT_EQ(1u, enumerateCount());
        ASSERT_EQ(S_OK, root_->openDevice(0, device_.put()));
        ASSERT_EQ(1u, device_->getPortCount());
        ASSERT_EQ(S_OK, device_->getPort(0, port_.put()));
        ASSERT_EQ(S_OK, port_->advise(kUsbPortAdviseReceive, receiver_.get()));
        ASSERT_EQ(S_OK, port_->advise(kUsbPortAdviseWriteDone, completions_.get()));
    }

    uint32_t sampleRate()
    {
        UsbDeviceInfo info{};
        EXPECT_EQ(S_OK, device_->getInfo(&info));
        uint32_t word1 = 0;
        std::memcpy(&word1, reinterpret_cast<const uint8_t*>(&info) + 4, 4);
        return word1;
    }

    // An asynchronous write that must be accepted and completed with its cookie and buffer.
    void writeAndComplete(const Bytes& bytes)
    {
        const TaskMemory<uint8_t> written = taskCopy(bytes);
        uint8_t* block = written.get();
        ASSERT_EQ(S_OK, port_->write(kUsbWriteAsync, static_cast<uint32_t>(bytes.size()), block, block));
        const auto done = completions_->recorder.next();
        ASSERT_TRUE(done) << "no completion report";
        EXPECT_EQ(kUsbNotifyWriteDone, done->kind);
        EXPECT_EQ(static_cast<void*>(block), done->data);
        EXPECT_EQ(static_cast<void*>(block), done->extra);
        EXPECT_EQ(port_.get(), done->source);
    }

    std::string path_;
    DeviceProcess emulator_;
    ComPtr<IUsbBulk> root_;
    ComPtr<IUsbBulkDevice> device_;
    ComPtr<IUsbBulkPort> port_;
    ComPtr<PortObserver> receiver_ = com::make<PortObserver>();
    ComPtr<PortObserver> completions_ = com::make<PortObserver>();
};

TEST_F(UsbBulkComponentTest, EnumeratesAndOpensTheDevice)
{
    ASSERT_TRUE(emulator_.start(path_, {"--product-id", "0x0162"}));
    createRoot();
    UsbDeviceList list{};
    ASSERT_EQ(S_OK, root_->enumerate(&list));
    ASSERT_EQ(1u, list.count);
    const TaskMemory<UsbDeviceRecord> items(list.items);
    ASSERT_TRUE(items);
    const auto* record = reinterpret_cast<const uint8_t*>(items.get());
    EXPECT_EQ(kLx62UsbVendorId, record[16] | (record[17] << 8));
    EXPECT_EQ(kLx62UsbProductId2, record[18] | (record[19] << 8));

    ComPtr<IUsbBulkDevice> missing;
    EXPECT_EQ(E_INVALIDARG, root_->openDevice(1, missing.put()));
    openPort();
    EXPECT_EQ(48000u, sampleRate());
    ComPtr<IUsbBulkPort> none;
    EXPECT_EQ(E_INVALIDARG, device_->getPort(1, none.put()));
    EXPECT_EQ(E_INVALIDARG, port_->write(7, 1, const_cast<uint8_t*>(kVersionRequest.data()), nullptr));
}

TEST_F(UsbBulkComponentTest, WritesReachTheDeviceByteForByte)
{
    ASSERT_TRUE(emulator_.start(path_));
    createRoot();
    openPort();

    // Many changes in one stream, cut into writes that split messages, as the output thread does.
    Bytes stream;
    std::vector<std::string> expected;
    for (uint16_t i = 0; i < 60; ++i) {
        const Bytes change = device::messages::paramChange(12, i % 6, i);
        stream.insert(stream.end(), change.begin(), change.end());
        expected.push_back(device::toHexText(change));
    }
    for (size_t at = 0; at < stream.size(); at += 100)
        writeAndComplete(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 100)));
    EXPECT_EQ(expected, emulator_.log());
    EXPECT_EQ("59", emulator_.mustControl("get 12 5"));

    // A request answered: the reply arrives as received bytes on the component's thread.
    writeAndComplete(kVersionRequest);
    const auto reply = receiver_->recorder.bytes(58);
    ASSERT_TRUE(reply);
    EXPECT_EQ(58u, reply->size());

    // Synchronous: back when written, no completion report.
    EXPECT_EQ(S_OK, port_->write(kUsbWriteSync, static_cast<uint32_t>(kHostMode1.size()),
                                 const_cast<uint8_t*>(kHostMode1.data()), nullptr));
    EXPECT_NE(std::string::npos, emulator_.mustControl("status").find("host-mode 1"));
    EXPECT_EQ(0u, completions_->recorder.pending());
}

TEST_F(UsbBulkComponentTest, PanelChangesAndSampleRateChangesAreReported)
{
    ASSERT_TRUE(emulator_.start(path_));
    createRoot();
    openPort();
    const ComPtr<DevObserver> deviceObserver = com::make<DevObserver>();
    ASSERT_EQ(S_OK, device_->advise(kUsbAdviseAdd, deviceObserver.get()));

    emulator_.mustControl("set 12 2 77");
    const Bytes change = device::messages::paramChange(12, 2, 77);
    EXPECT_EQ(change, receiver_->recorder.bytes(change.size()));

    emulator_.mustControl("rate 192000");
    const auto notified = deviceObserver->recorder.next();
    ASSERT_TRUE(notified);
    EXPECT_EQ(kUsbNotifyDeviceChanged, notified->kind);
    EXPECT_EQ(192000u, sampleRate());
    const Bytes code = device::messages::paramChange(38, 0, 5);
    EXPECT_EQ(code, receiver_->recorder.bytes(code.size()));

    EXPECT_EQ(S_OK, device_->advise(kUsbAdviseRemove, deviceObserver.get()));
    EXPECT_EQ(1u, deviceObserver->references());
}

TEST_F(UsbBulkComponentTest, UnplugAndReplugAreReportedAndOldObjectsGoStale)
{
    ASSERT_TRUE(emulator_.start(path_));
    createRoot();
    openPort();
    const ComPtr<RootObserver> rootObserver = com::make<RootObserver>();
    std::atomic<int> seenInNotify{-1};
    // The server asks for the device list from inside the notification.
    rootObserver->onNotify = [&] { seenInNotify = static_cast<int>(enumerateCount()); };
    ASSERT_EQ(S_OK, root_->advise(kUsbAdviseAdd, rootObserver.get()));

    emulator_.mustControl("unplug");
    ASSERT_TRUE(rootObserver->recorder.next());
    EXPECT_EQ(0, seenInNotify.load());
    UsbDeviceInfo info{};
    EXPECT_EQ(E_FAIL, device_->getInfo(&info));
    const TaskMemory<uint8_t> refused = taskCopy(kVersionRequest);
    EXPECT_EQ(E_FAIL, port_->write(kUsbWriteAsync, static_cast<uint32_t>(kVersionRequest.size()),
                                   refused.get(), refused.get()));
    ComPtr<IUsbBulkDevice> gone;
    EXPECT_EQ(E_INVALIDARG, root_->openDevice(0, gone.put()));

    emulator_.mustControl("plug");
    ASSERT_TRUE(rootObserver->recorder.next());
    EXPECT_EQ(1, seenInNotify.load());
    EXPECT_EQ(E_FAIL, device_->getInfo(&info)) << "a device object belongs to one arrival";
    port_->advise(kUsbPortAdviseRemove, receiver_.get());
    port_->advise(kUsbPortAdviseRemove, completions_.get());
    openPort();
    writeAndComplete(kVersionRequest);
    EXPECT_TRUE(receiver_->recorder.bytes(58));
    EXPECT_EQ(S_OK, root_->advise(kUsbAdviseRemove, rootObserver.get()));
}

// A host holds many device memories, each with its own root: they share one line to the device.
TEST_F(UsbBulkComponentTest, TheRootsOfAProcessShareOneConnection)
{
    ASSERT_TRUE(emulator_.start(path_));
    const auto drivers = [&] {
        const std::string status = emulator_.mustControl("status");
        const size_t at = status.find("drivers ");
        return at == std::string::npos ? std::string("?") : status.substr(at + 8, status.find('\n', at) - at - 8);
    };
    createRoot();
    openPort();
    ComPtr<IUsbBulk> second;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_UsbBulk, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(second.put())));
    EXPECT_EQ("1", drivers());

    // The first root goes; the second still reaches the device and hears it.
    port_->advise(kUsbPortAdviseRemove, receiver_.get());
    port_->advise(kUsbPortAdviseRemove, completions_.get());
    port_ = nullptr;
    device_ = nullptr;
    root_ = std::move(second);
    openPort();
    EXPECT_EQ("1", drivers());
    emulator_.mustControl("set 12 2 77");
    const Bytes change = device::messages::paramChange(12, 2, 77);
    EXPECT_EQ(change, receiver_->recorder.bytes(change.size()));
    writeAndComplete(kVersionRequest);

    // The last one closes the line.
    port_->advise(kUsbPortAdviseRemove, receiver_.get());
    port_->advise(kUsbPortAdviseRemove, completions_.get());
    port_ = nullptr;
    device_ = nullptr;
    root_ = nullptr;
    EXPECT_TRUE(lx62::testing::eventually([&] { return drivers() == "0"; }));
}

TEST_F(UsbBulkComponentTest, EmulatorStopAndRestartAreRemovalAndArrival)
{
    ASSERT_TRUE(emulator_.start(path_));
    createRoot();
    const ComPtr<RootObserver> rootObserver = com::make<RootObserver>();
    ASSERT_EQ(S_OK, root_->advise(kUsbAdviseAdd, rootObserver.get()));
    EXPECT_EQ(1u, enumerateCount());

    ASSERT_TRUE(emulator_.stop());
    ASSERT_TRUE(rootObserver->recorder.next());
    EXPECT_EQ(0u, enumerateCount(S_FALSE));

    DeviceProcess again;
    ASSERT_TRUE(again.start(path_));
    ASSERT_TRUE(rootObserver->recorder.next()) << "the component did not reconnect";
    EXPECT_EQ(1u, enumerateCount());
    EXPECT_EQ(S_OK, root_->advise(kUsbAdviseRemove, rootObserver.get()));
    EXPECT_EQ(1u, rootObserver->references());
}

TEST_F(UsbBulkComponentTest, StartsWithoutTheEmulatorAndSeesItArrive)
{
    createRoot();
    EXPECT_EQ(0u, enumerateCount(S_FALSE));
    const ComPtr<RootObserver> rootObserver = com::make<RootObserver>();
    ASSERT_EQ(S_OK, root_->advise(kUsbAdviseAdd, rootObserver.get()));
    ASSERT_TRUE(emulator_.start(path_));
    ASSERT_TRUE(rootObserver->recorder.next());
    EXPECT_EQ(1u, enumerateCount());
    EXPECT_EQ(S_OK, root_->advise(kUsbAdviseRemove, rootObserver.get()));
}

// The default socket's folder made first by another user (as /tmp/lx62-<uid> can be without a
// runtime folder), with a device that answers there: the stand-in does not take it for the
// person's device.
TEST_F(UsbBulkComponentTest, ADeviceInAFolderOfAnotherUserIsNotTakenForTheDevice)
{
    char runtime[] = "/tmp/lx62-usbbulk-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime), nullptr);
    const std::string folder = std::string(runtime) + "/lx62";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = saved != nullptr ? saved : "";
    // For the emulator the path is one given by hand, so it listens there.
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    ASSERT_TRUE(emulator_.start(folder + "/device.sock"));
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    ::unsetenv("LX62_DEVICE_SOCKET");
    createRoot();
    EXPECT_EQ(0u, enumerateCount(S_FALSE)) << "nothing reachable that is the person's";
    root_ = nullptr;
    ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    emulator_.stop();
    std::filesystem::remove_all(runtime);
}

// An emulator that takes writes and never confirms them, then goes away.
TEST_F(UsbBulkComponentTest, WritesInFlightAreCompletedWhenTheDeviceGoes)
{
    std::string error;
    device::wire::FileDescriptor listener = device::wire::listenUnixSocket(path_, error);
    ASSERT_TRUE(listener) << error;
    std::promise<void> writeSeen;
    std::promise<void> hangUp;
    std::thread fake([&] {
        pollfd poller{listener.get(), POLLIN, 0};
        if (::poll(&poller, 1, 10000) <= 0)
            return;
        device::wire::FileDescriptor fd(::accept(listener.get(), nullptr, nullptr));
        device::wire::FrameConnection connection(std::move(fd));
        connection.send(device::wire::encodeState({true, kLx62UsbVendorId, kLx62UsbProductId1, 44100}));
        bool seen = false;
        while (!seen) {
            pollfd in{connection.fd(), POLLIN, 0};
            if (::poll(&in, 1, 10000) <= 0 || !connection.readable())
                return;
            while (auto frame = connection.nextFrame())
                seen = seen || frame->type == device::wire::FrameType::Write;
        }
        writeSeen.set_value();
        hangUp.get_future().wait();
    });
    createRoot();
    openPort();
    const ComPtr<RootObserver> rootObserver = com::make<RootObserver>();
    ASSERT_EQ(S_OK, root_->advise(kUsbAdviseAdd, rootObserver.get()));
    const TaskMemory<uint8_t> written = taskCopy(kVersionRequest);
    uint8_t* block = written.get();
    ASSERT_EQ(S_OK,
              port_->write(kUsbWriteAsync, static_cast<uint32_t>(kVersionRequest.size()), block, block));
    ASSERT_EQ(std::future_status::ready, writeSeen.get_future().wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0u, completions_->recorder.pending());
    hangUp.set_value();
    fake.join();

    const auto done = completions_->recorder.next();
    ASSERT_TRUE(done) << "a write taken before the device went was never completed";
    EXPECT_EQ(static_cast<void*>(block), done->data);
    ASSERT_TRUE(rootObserver->recorder.next());
    EXPECT_EQ(S_OK, root_->advise(kUsbAdviseRemove, rootObserver.get()));
}

TEST_F(UsbBulkComponentTest, ModuleCanUnloadOnceEverythingIsReleased)
{
    ASSERT_TRUE(emulator_.start(path_));
    createRoot();
    openPort();
    void* module = ::dlopen(LX62_USBBULK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, module);
    const auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(module, "DllCanUnloadNow"));
    ASSERT_NE(nullptr, canUnload);
    EXPECT_EQ(S_FALSE, canUnload());
    root_ = nullptr; // the device and port keep the connection
    writeAndComplete(kVersionRequest);
    port_ = nullptr; // lets go of its observers
    device_ = nullptr;
    EXPECT_EQ(S_OK, canUnload());
    EXPECT_EQ(1u, receiver_->references());
    EXPECT_EQ(1u, completions_->references());
    ::dlclose(module);
}

} // namespace
} // namespace lx62::usbbulk
