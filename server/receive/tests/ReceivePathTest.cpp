#include "server/receive/MidiReceiveThread.h"

#include "protocol/SysExCodec.h"
#include "server/link/BulkWriter.h"
#include "server/receive/tests/RecordingTargets.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace lx62::server;
using namespace lx62::protocol;
using namespace lx62::server::test;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t MF = kLx62SysExManufacturerId;
constexpr uint8_t M1 = kLx62SysExModel1;
constexpr uint8_t M2 = kLx62SysExModel2;

Bytes header(uint8_t function)
{
    return {0xF0, MF, static_cast<uint8_t>(function << 4), M1, M2};
}

Bytes change(uint8_t sub, uint16_t param, uint16_t element, int32_t value, uint16_t index = 0,
             uint8_t function = 0x1)
{
    Bytes bytes = header(function);
    bytes.push_back(0x01);
    bytes.push_back(sub);
    lx62::protocol::sysex::appendGroup16(bytes, param);
    lx62::protocol::sysex::appendGroup16(bytes, element);
    if (sub == 0x02)
        lx62::protocol::sysex::appendGroup16(bytes, index);
    lx62::protocol::sysex::appendGroup32(bytes, value);
    bytes.push_back(0xF7);
    return bytes;
}

void appendGroup21(Bytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>((value >> 14) & 0x7F));
    bytes.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
    bytes.push_back(static_cast<uint8_t>(value & 0x7F));
}

Bytes meters(const std::vector<uint32_t>& values, uint8_t function = 0x1)
{
    Bytes bytes = header(function);
    bytes.insert(bytes.end(), {0x02, 0x02});
    for (uint32_t value : values)
        appendGroup21(bytes, value);
    bytes.push_back(0xF7);
    return bytes;
}

Bytes operationDone(uint32_t result)
{
    Bytes bytes = header(0x1);
    bytes.insert(bytes.end(), {0x03, 0x02, 0x01});
    appendGroup21(bytes, result);
    bytes.push_back(0xF7);
    return bytes;
}

// Up to three 16-byte fields: 8 bytes skipped, then the text zero-padded to 8.
Bytes versionReply(const std::vector<std::string>& texts)
{
    Bytes bytes = header(0x1);
    bytes.insert(bytes.end(), {0x00, 0x70, 0x02, 0x00});
    for (const std::string& text : texts) {
        bytes.insert(bytes.end(), 8, 0x00);
        Bytes field(8, 0x00);
        std::copy(text.begin(), text.end(), field.begin());
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    bytes.push_back(0xF7);
    return bytes;
}

Bytes bulkDump(const Bytes& data, uint32_t address)
{
    Bytes bytes;
    BulkWriter::build(data.data(), data.size(), address, bytes);
    return bytes;
}

// The data a dump of `data` unpacks to: whole groups of seven, zero-padded.
Bytes unpacked(Bytes data)
{
    data.resize((data.size() + 6) / 7 * 7, 0);
    return data;
}

const Bytes kChunk = [] {
    Bytes bytes(40);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0x70}); // bytes with the top bit set travel too
    return bytes;
}();

class ReceivePath : public ::testing::Test
{
protected:
    CallLog log;
    const ComPtr<RecordingMeters> meterObserver = make<RecordingMeters>(log);
    const ComPtr<RecordingStatus> statusObserver = make<RecordingStatus>(log);
    RecordingDumps dumps{log};
    MidiReceiveThread receiver{&dumps, meterObserver.get(), statusObserver.get()};
};

struct Case
{
    const char* name;
    Bytes message;
    std::vector<ReceivedCall> expected; // what, and the fields that matter for it
};

ReceivedCall dumpCall(uint32_t address, const Bytes& bytes)
{
    ReceivedCall call{"dump"};
    call.bytes = bytes;
    call.value = static_cast<int32_t>(address);
    return call;
}

ReceivedCall metersCall(std::vector<int32_t> values)
{
    ReceivedCall call{"meters"};
    call.values = std::move(values);
    return call;
}

ReceivedCall statusCall(StatusKind kind, uint32_t second,
                        std::vector<std::optional<std::u16string>> texts = {})
{
    ReceivedCall call{"status"};
    call.kind = static_cast<uint32_t>(kind);
    call.second = second;
    call.texts = std::move(texts);
    return call;
}

std::vector<Case> decodingCases()
{
    Bytes badChecksum = bulkDump(kChunk, 1);
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    Bytes otherMaker = change(0x01, 12, 3, 100);
    otherMaker[1] = 0x43;
    Bytes wrongModel = change(0x01, 12, 3, 100);
    wrongModel[4] ^= 0x01;
    Bytes truncated = change(0x01, 12, 3, 100);
    truncated.erase(truncated.end() - 3, truncated.end() - 1);
    Bytes dataByteTooBig = change(0x01, 12, 3, 100);
    dataByteTooBig[9] = 0x80;
    Bytes shortVersion = header(0x1);
    shortVersion.insert(shortVersion.end(), {0x00, 0x70, 0x02, 0x00, 0xF7});
    Bytes tooShortVersion = header(0x1);
    tooShortVersion.insert(tooShortVersion.end(), {0x00, 0x70, 0xF7});
    Bytes dumpRequest = {0xF0, MF, 0x20, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0xF7};

    return {
        {"change", change(0x01, 12, 3, 100), {reportCall(12, 3, 100, 0, 0)}},
        {"change with function 3", change(0x01, 12, 3, 100, 0, 0x3), {reportCall(12, 3, 100, 0, 0)}},
        {"negative value", change(0x01, 15, 2, -16), {reportCall(15, 2, -16, 0, 0)}},
        {"array change", change(0x02, 82, 1, 65, 5), {reportCall(82, 1, 65, 5, 0)}},
        {"forced change", change(0x03, 54, 2, 30), {reportCall(54, 2, 30, 0, 4)}},
        {"unknown id passed on for the image to refuse",
         change(0x01, 300, 0, 1),
         {reportCall(300, 0, 1, 0, 0)}},
        {"meters", meters({0, 8169, 0x1FFFFF}), {metersCall({0, 8169, 0x1FFFFF})}},
        {"meters as a request are dropped", meters({1, 2}, 0x3), {}},
        {"operation done", operationDone(0x1234), {statusCall(StatusKind::OperationDone, 0x1234)}},
        {"version reply",
         versionReply({"V1.00", "V1.10", "V1.01"}),
         {statusCall(StatusKind::VersionInfo, 24, {u"V1.00", u"V1.10", u"V1.01"})}},
        {"version reply of one text, with INF",
         versionReply({"INF"}),
         {statusCall(StatusKind::VersionInfo, 24, {u"\u221E", std::nullopt, std::nullopt})}},
        {"version reply without texts",
         shortVersion,
         {statusCall(StatusKind::VersionInfo, 24, {std::nullopt, std::nullopt, std::nullopt})}},
        {"version reply too short", tooShortVersion, {}},
        {"scene dump", bulkDump(kChunk, 1), {dumpCall(1, unpacked(kChunk))}},
        {"all dump", bulkDump(kChunk, 3), {dumpCall(3, unpacked(kChunk))}},
        {"morphing-table dump is not applied", bulkDump(kChunk, 2), {}},
        {"dump with a bad checksum", badChecksum, {}},
        {"dump request", dumpRequest, {}},
        {"other manufacturer", otherMaker, {}},
        {"wrong model byte", wrongModel, {}},
        {"truncated change", truncated, {}},
        {"byte with the top bit inside a number", dataByteTooBig, {}},
        {"no start byte", Bytes{0x10, M1, M2, 0x01, 0x01, 0xF7}, {}},
        {"lone end byte", Bytes{0xF7}, {}},
    };
}

} // namespace

TEST_F(ReceivePath, EachMessageIsAppliedOrDropped)
{
    for (const Case& c : decodingCases()) {
        SCOPED_TRACE(c.name);
        const size_t before = log.calls().size();
        receiver.dispatch(MidiReceiveData{c.message});
        const std::vector<ReceivedCall> all = log.calls();
        const std::vector<ReceivedCall> calls(all.begin() + static_cast<ptrdiff_t>(before), all.end());
        ASSERT_EQ(calls.size(), c.expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            const ReceivedCall& got = calls[i];
            const ReceivedCall& want = c.expected[i];
            EXPECT_EQ(got.what, want.what);
            if (want.what == "report") {
                EXPECT_EQ(got.param, want.param);
                EXPECT_EQ(got.element, want.element);
                EXPECT_EQ(got.value, want.value);
                EXPECT_EQ(got.index, want.index);
                EXPECT_EQ(got.flags, want.flags);
            } else if (want.what == "dump") {
                EXPECT_EQ(got.bytes, want.bytes);
                EXPECT_EQ(got.value, want.value) << "address";
            } else if (want.what == "meters") {
                EXPECT_EQ(got.values, want.values);
            } else if (want.what == "status") {
                EXPECT_EQ(got.kind, want.kind);
                EXPECT_EQ(got.second, want.second);
                if (want.kind == static_cast<uint32_t>(StatusKind::OperationDone)) {
                    EXPECT_EQ(got.first, 0u);
                }
                EXPECT_EQ(got.texts, want.texts);
            }
        }
    }
}

TEST_F(ReceivePath, OneChunkWithTwoMessagesGivesTwo)
{
    Bytes chunk = change(0x01, 12, 0, 1);
    const Bytes second = operationDone(7);
    chunk.insert(chunk.end(), second.begin(), second.end());
    receiver.append(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_TRUE(log.waitFor(2));
    const auto calls = log.calls();
    EXPECT_EQ(calls[0].what, "report");
    EXPECT_EQ(calls[1].what, "status");
}

TEST_F(ReceivePath, AMessageSplitAfterAnyByteArrivesOnceWhole)
{
    const Bytes message = change(0x02, 82, 3, -56, 255);
    for (size_t cut = 1; cut < message.size(); ++cut) {
        receiver.append(message.data(), static_cast<uint32_t>(cut));
        receiver.append(message.data() + cut, static_cast<uint32_t>(message.size() - cut));
    }
    const size_t expected = message.size() - 1;
    ASSERT_TRUE(log.waitFor(expected));
    const Bytes end = operationDone(1); // everything before it has been applied once it arrives
    receiver.append(end.data(), static_cast<uint32_t>(end.size()));
    ASSERT_TRUE(log.waitFor(expected + 1));
    const auto calls = log.calls();
    ASSERT_EQ(calls.size(), expected + 1);
    for (size_t i = 0; i < expected; ++i) {
        EXPECT_EQ(calls[i].what, "report");
        EXPECT_EQ(calls[i].index, 255);
        EXPECT_EQ(calls[i].value, -56);
    }
}

TEST_F(ReceivePath, ANewStartDropsTheUnfinishedMessage)
{
    const Bytes first = change(0x01, 12, 0, 1);
    receiver.append(first.data(), 9); // no end yet
    const Bytes second = change(0x01, 13, 1, 2);
    Bytes chunk = {0x55}; // a stray byte between them goes too
    chunk.insert(chunk.end(), second.begin(), second.end());
    receiver.append(chunk.data(), static_cast<uint32_t>(chunk.size()));
    const Bytes end = operationDone(1);
    receiver.append(end.data(), static_cast<uint32_t>(end.size()));
    ASSERT_TRUE(log.waitFor(2));
    const auto calls = log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].param, 13);
    EXPECT_EQ(calls[1].what, "status");
}

TEST_F(ReceivePath, BytesBeforeTheFirstStartAreDropped)
{
    Bytes chunk = {0x01, 0x02, 0xF7};
    const Bytes message = change(0x01, 12, 0, 1);
    chunk.insert(chunk.end(), message.begin(), message.end());
    receiver.append(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_TRUE(log.waitFor(1));
    const auto calls = log.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param, 12);
}

TEST_F(ReceivePath, AnEndlessMessageIsDroppedAndTheStreamRecovers)
{
    const Bytes start = {0xF0, MF, 0x10, M1, M2};
    receiver.append(start.data(), static_cast<uint32_t>(start.size()));
    const Bytes filler(4096, 0x11);
    for (size_t sent = 0; sent <= MidiFramer::kMaxMessageSize; sent += filler.size())
        receiver.append(filler.data(), static_cast<uint32_t>(filler.size()));
    Bytes chunk = {0xF7};
    const Bytes message = change(0x01, 12, 0, 1);
    chunk.insert(chunk.end(), message.begin(), message.end());
    receiver.append(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_TRUE(log.waitFor(1));
    const auto calls = log.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param, 12);
}

TEST_F(ReceivePath, ABurstOfMetersArrivesInOrder)
{
    Bytes burst;
    for (uint32_t i = 0; i < 200; ++i) {
        const Bytes message = meters({i, i + 1});
        burst.insert(burst.end(), message.begin(), message.end());
    }
    receiver.append(burst.data(), static_cast<uint32_t>(burst.size()));
    ASSERT_TRUE(log.waitFor(200));
    const auto calls = log.calls();
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)].values, (std::vector<int32_t>{i, i + 1}));
}

TEST_F(ReceivePath, NothingIsTakenAfterShutdown)
{
    receiver.shutdown();
    const Bytes message = change(0x01, 12, 0, 1);
    receiver.append(message.data(), static_cast<uint32_t>(message.size()));
    receiver.append(nullptr, 10);
    EXPECT_TRUE(log.calls().empty());
}

// A dump the device sent before it went is read after it came back, when the receive thread was
// busy: it still counts to the session it came in, and only what came after the new opening counts
// to the new one.
TEST(ReceivePathSessions, ADumpReadAfterTheDeviceCameBackCountsToTheSessionItCameIn)
{
    CallLog log;
    RecordingDumps dumps{log, true};
    MidiReceiveThread receiver{&dumps, nullptr, nullptr};
    const Bytes dump = bulkDump(kChunk, 3);
    receiver.sessionOpened(1);
    receiver.append(dump.data(), static_cast<uint32_t>(dump.size()));
    ASSERT_TRUE(log.waitFor(1)) << "the receive thread is busy with the first dump";
    receiver.append(dump.data(), static_cast<uint32_t>(dump.size()));
    receiver.sessionOpened(2);
    receiver.append(dump.data(), static_cast<uint32_t>(dump.size()));
    dumps.release();
    ASSERT_TRUE(log.waitFor(3));
    std::vector<uint32_t> sessions;
    for (const ReceivedCall& call : log.calls())
        sessions.push_back(call.session);
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 2}), sessions);
}
