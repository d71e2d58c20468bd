#include "server/link/CmdSendThread.h"

#include "server/link/BulkWriter.h"
#include "server/link/tests/FakeUsbBulk.h"

#include <gtest/gtest.h>

#include <future>

using namespace lx62::server;
using lx62::com::ComPtr;
using lx62::com::make;
using lx62::server::test::FakePort;
using lx62::server::test::RecordedWrite;

namespace {

std::vector<uint8_t> messageOf(ModelCommand type, const void* payload, uint32_t length)
{
    std::vector<uint8_t> bytes;
    SysExEncoder::build(type, payload, length, bytes);
    return bytes;
}

class CmdSendThreadTest : public ::testing::Test
{
protected:
    void TearDown() override { sender.reset(); }

    const ComPtr<FakePort> port = make<FakePort>();
    std::unique_ptr<CmdSendThread> sender = std::make_unique<CmdSendThread>(port.get());
};

} // namespace

TEST_F(CmdSendThreadTest, QueuedCommandsReachThePortInOrder)
{
    const ParamChangeCommand change{12, 3, 100, 0};
    ASSERT_TRUE(sender->queue(ModelCommand::VersionRequest, nullptr, 0, false));
    ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &change, sizeof change, false));
    std::vector<uint8_t> expected = messageOf(ModelCommand::VersionRequest, nullptr, 0);
    const std::vector<uint8_t> second = messageOf(ModelCommand::ParamChange, &change, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_TRUE(sender->sendNow(ModelCommand::MeterStop, nullptr, 0));
    const std::vector<uint8_t> stop = messageOf(ModelCommand::MeterStop, nullptr, 0);
    expected.insert(expected.end(), stop.begin(), stop.end());
    EXPECT_EQ(port->stream(), expected);
    EXPECT_EQ(port->writes().back().mode, kUsbWriteSync);
}

TEST_F(CmdSendThreadTest, BatchLeavesInOneWriteOnceComplete)
{
    std::vector<uint8_t> expected;
    for (uint16_t i = 0; i < 10; ++i) {
        const ParamChangeCommand change{static_cast<uint16_t>(12 + i), 0, i, 0};
        ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &change, sizeof change, true));
        const std::vector<uint8_t> bytes = messageOf(ModelCommand::ParamChange, &change, 0);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    // Held, although the send thread hands the batch to the output thread meanwhile.
    EXPECT_FALSE(port->waitForWrites(1, std::chrono::milliseconds(2 * CmdSendThread::kIntervalMs)));

    const ParamChangeCommand last{30, 0, 1, 0};
    ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &last, sizeof last, false));
    const std::vector<uint8_t> bytes = messageOf(ModelCommand::ParamChange, &last, 0);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_TRUE(sender->outThread().waitUntilSent(5000));
    const std::vector<RecordedWrite> writes = port->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes, expected);
}

TEST_F(CmdSendThreadTest, EndBatchReleasesABatchWhoseLastCommandNeverCame)
{
    const ParamChangeCommand change{12, 0, 1, 0};
    ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &change, sizeof change, true));
    sender->endBatch();
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_EQ(port->stream(), messageOf(ModelCommand::ParamChange, &change, 0));
}

TEST_F(CmdSendThreadTest, RefusesRecordTypesWithoutRecordAndLeavesNoBatchOpen)
{
    EXPECT_FALSE(sender->queue(ModelCommand::ParamChange, nullptr, 0, true));
    EXPECT_FALSE(sender->sendNow(ModelCommand::EffectAssign, nullptr, 0));
    ASSERT_TRUE(sender->queue(ModelCommand::StoreRequest1, nullptr, 0, false));
    ASSERT_TRUE(port->waitForWrites(1));
    EXPECT_EQ(port->stream(), messageOf(ModelCommand::StoreRequest1, nullptr, 0));
}

TEST_F(CmdSendThreadTest, BulkWritesGoThroughTheBulkWriter)
{
    const std::vector<uint8_t> chunk(3008, 0x5A);
    ASSERT_TRUE(sender->queue(ModelCommand::SceneBulkWrite, chunk.data(), 3008, false));
    ASSERT_TRUE(sender->sendNow(ModelCommand::VersionRequest, nullptr, 0)); // queued behind the dump
    ASSERT_TRUE(sender->outThread().waitUntilSent(5000));
    std::vector<uint8_t> expected;
    BulkWriter::build(chunk.data(), chunk.size(), BulkWriter::kSceneAddress, expected);
    const std::vector<uint8_t> request = messageOf(ModelCommand::VersionRequest, nullptr, 0);
    expected.insert(expected.end(), request.begin(), request.end());
    EXPECT_EQ(port->stream(), expected);
}

TEST_F(CmdSendThreadTest, QueueAfterStopIsRefused)
{
    sender->stopSending();
    EXPECT_FALSE(sender->queue(ModelCommand::VersionRequest, nullptr, 0, false));
}

TEST_F(CmdSendThreadTest, DestructionSendsWhatIsStillQueued)
{
    const ParamChangeCommand change{12, 0, 1, 0};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 5; ++i) {
        ParamChangeCommand next = change;
        next.paramId = static_cast<uint16_t>(12 + i);
        ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &next, sizeof next, true)); // never closed
        const std::vector<uint8_t> bytes = messageOf(ModelCommand::ParamChange, &next, 0);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    sender.reset();
    EXPECT_EQ(port->stream(), expected);
}

TEST_F(CmdSendThreadTest, SendNowWaitsUntilTheQueueIsHandedOver)
{
    // The queued change is still in flight: the synchronous write waits for its completion.
    port->autoComplete = false;
    const ParamChangeCommand change{12, 0, 1, 0};
    ASSERT_TRUE(sender->queue(ModelCommand::ParamChange, &change, sizeof change, false));
    ASSERT_TRUE(port->waitForWrites(1));
    auto hostMode =
        std::async(std::launch::async, [&] { return sender->sendNow(ModelCommand::HostMode, nullptr, 1); });
    EXPECT_EQ(hostMode.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    port->completeAll();
    EXPECT_TRUE(hostMode.get());
    EXPECT_EQ(port->writes().back().bytes, messageOf(ModelCommand::HostMode, nullptr, 1));
}
