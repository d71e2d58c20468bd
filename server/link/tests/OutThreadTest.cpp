#include "server/link/OutThread.h"
#include "server/link/SendObserverThread.h"

#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/tests/FakeUsbBulk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sys/types.h>
#include <thread>

using namespace lx62::server;
using lx62::com::ComPtr;
using lx62::com::make;
using lx62::server::test::FakePort;
using lx62::server::test::RecordedWrite;

namespace {

// The threads of this process.
std::set<pid_t> threadIds()
{
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

// The thread of this process named `name`, or 0.
pid_t threadNamed(const std::string& name)
{
    for (const pid_t id : threadIds()) {
        std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return id;
    }
    return 0;
}

std::vector<uint8_t> pattern(size_t length, uint8_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

class OutThreadTest : public ::testing::Test
{
protected:
    void TearDown() override { out.reset(); }

    const ComPtr<FakePort> port = make<FakePort>();
    std::unique_ptr<OutThread> out = std::make_unique<OutThread>(port.get());
};

} // namespace

TEST_F(OutThreadTest, GathersQueuedMessagesIntoWritesOfAtMost65536Bytes)
{
    port->autoComplete = false;
    out->setHold(true);
    const std::vector<uint8_t> first = pattern(30000, 1);
    const std::vector<uint8_t> second = pattern(40000, 2);
    ASSERT_TRUE(out->send(first.data(), 30000, true));
    ASSERT_TRUE(out->send(second.data(), 40000, true));
    out->setHold(false);

    ASSERT_TRUE(port->waitForWrites(2));
    const std::vector<RecordedWrite> writes = port->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes.size(), 65536u);
    EXPECT_EQ(writes[1].bytes.size(), 4464u);
    for (const RecordedWrite& write : writes) {
        EXPECT_EQ(write.mode, kUsbWriteAsync);
        EXPECT_NE(write.cookie, nullptr);
    }
    std::vector<uint8_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(port->stream(), all);
    port->completeAll();
    EXPECT_TRUE(out->waitUntilSent(5000));
}

TEST_F(OutThreadTest, CompletionClearsThePendingWrite)
{
    const std::vector<uint8_t> message = pattern(19, 3);
    ASSERT_TRUE(out->send(message.data(), 19, true));
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_TRUE(out->waitUntilSent(5000));
    EXPECT_TRUE(port->hasWriteDoneObserver());
}

TEST_F(OutThreadTest, RefusedWriteDiscardsEverythingQueued)
{
    port->writeResult = E_FAIL;
    out->setHold(true);
    for (uint8_t seed = 0; seed < 3; ++seed) {
        const std::vector<uint8_t> message = pattern(100, seed);
        out->send(message.data(), 100, true);
    }
    out->setHold(false);
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_TRUE(out->waitUntilSent(5000));

    port->writeResult = S_OK;
    const std::vector<uint8_t> next = pattern(10, 9);
    out->send(next.data(), 10, true);
    ASSERT_TRUE(port->waitForWrites(2));
    EXPECT_EQ(port->writes()[1].bytes, next);
}

TEST_F(OutThreadTest, PendingResultCountsAsAccepted)
{
    port->writeResult = E_PENDING;
    const std::vector<uint8_t> message = pattern(12, 1);
    out->send(message.data(), 12, true);
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_TRUE(out->waitUntilSent(5000));
    EXPECT_EQ(port->writes().size(), 1u);
}

TEST_F(OutThreadTest, HoldKeepsEverythingQueued)
{
    out->setHold(true);
    const std::vector<uint8_t> message = pattern(50, 1);
    out->send(message.data(), 50, true);
    EXPECT_FALSE(out->waitUntilSent(200));
    EXPECT_TRUE(port->writes().empty());
    out->setHold(false);
    EXPECT_TRUE(port->waitForWrites(1));
}

TEST_F(OutThreadTest, SynchronousSendWritesAtOnceInModeOneWithoutCookie)
{
    const std::vector<uint8_t> message = pattern(10, 5);
    EXPECT_TRUE(out->send(message.data(), 10, false));
    const std::vector<RecordedWrite> writes = port->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mode, kUsbWriteSync);
    EXPECT_EQ(writes[0].cookie, nullptr);
    EXPECT_EQ(writes[0].bytes, message);

    port->writeResult = E_FAIL;
    EXPECT_FALSE(out->send(message.data(), 10, false));
}

TEST_F(OutThreadTest, SynchronousSendWaitsForThePendingWrite)
{
    port->autoComplete = false;
    const std::vector<uint8_t> queued = pattern(20, 1);
    const std::vector<uint8_t> direct = pattern(10, 2);
    out->send(queued.data(), 20, true);
    ASSERT_TRUE(port->waitForWrites(1));
    auto sync = std::async(std::launch::async, [&] { return out->send(direct.data(), 10, false); });
    EXPECT_EQ(sync.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    port->completeAll();
    EXPECT_TRUE(sync.get());
    const std::vector<RecordedWrite> writes = port->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].mode, kUsbWriteSync);
}

TEST_F(OutThreadTest, OutputQueuedWhileAWriteIsInFlightLeavesOnTheIntervalAfterAnIdleSleep)
{
    port->autoComplete = false; // the completion never comes
    const std::vector<uint8_t> first = pattern(20, 1);
    const std::vector<uint8_t> second = pattern(10, 2);
    out->send(first.data(), 20, true);
    ASSERT_TRUE(port->waitForWrites(1));
    // Nothing left to write: the output thread goes to sleep until it is woken.
    const pid_t outThread = threadNamed("Out");
    ASSERT_NE(outThread, 0);
    ASSERT_TRUE(lx62::kernel::testing::waitUntilInFutex(outThread, 5000));
    // A write is in flight, so this does not wake the thread: its interval must bring the write.
    out->send(second.data(), 10, true);
    ASSERT_TRUE(port->waitForWrites(2)) << "queued output waits for a completion that never comes";
    EXPECT_EQ(port->writes()[1].bytes, second);
    port->completeAll();
}

TEST_F(OutThreadTest, AnObserverThatHeardNoCompletionReportsNoWriteDone)
{
    port->autoComplete = false;
    const std::vector<uint8_t> queued = pattern(20, 1);
    out->send(queued.data(), 20, true);
    ASSERT_TRUE(port->waitForWrites(1));
    // A second observer of the same output, started late as a busy machine starts threads: its
    // thread's first pass must not end the write still in flight. The pass is over once the new
    // thread sleeps on its wake event.
    const std::set<pid_t> before = threadIds();
    const ComPtr<SendObserverThread> late = make<SendObserverThread>(*out);
    std::vector<pid_t> started;
    for (const pid_t id : threadIds()) {
        if (!before.count(id))
            started.push_back(id);
    }
    ASSERT_EQ(started.size(), 1u) << "one new thread";
    ASSERT_TRUE(lx62::kernel::testing::waitUntilInFutex(started[0], 5000)) << "the first pass ends";
    late->detach();
    EXPECT_FALSE(out->waitUntilSent(0)) << "the write is still pending";
    port->completeAll();
    EXPECT_TRUE(out->waitUntilSent(5000));
}

TEST_F(OutThreadTest, WithoutPortOutputWaitsForOne)
{
    out->setPort(nullptr);
    EXPECT_FALSE(port->hasWriteDoneObserver());
    const std::vector<uint8_t> message = pattern(19, 1);
    EXPECT_TRUE(out->send(message.data(), 19, true));
    EXPECT_FALSE(out->send(message.data(), 19, false));

    const ComPtr<FakePort> second = make<FakePort>();
    out->setPort(second.get());
    EXPECT_TRUE(second->hasWriteDoneObserver());
    ASSERT_TRUE(second->waitForWrites(1));
    EXPECT_EQ(second->writes()[0].bytes, message);
    EXPECT_TRUE(port->writes().empty());
    out.reset();
    EXPECT_EQ(second->references(), 1u); // the output thread let go of its reference
}

TEST_F(OutThreadTest, DestructionSendsWhatIsStillQueued)
{
    out->setHold(true); // a batch left open
    const std::vector<uint8_t> message = pattern(19, 1);
    out->send(message.data(), 19, true);
    out.reset();
    EXPECT_EQ(port->stream(), message);
    EXPECT_FALSE(port->hasWriteDoneObserver());
}
