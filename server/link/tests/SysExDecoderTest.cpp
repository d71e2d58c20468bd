#include "server/link/SysExDecoder.h"
#include "protocol/SysExCodec.h"
#include "protocol/tests/GoldenMessages.h"
#include "server/link/BulkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace lx62::server;
using namespace lx62::protocol;
using namespace lx62::server::sysex;
using namespace lx62::protocol::sysex;

namespace {

constexpr uint8_t MF = kLx62SysExManufacturerId;
constexpr uint8_t M1 = kLx62SysExModel1;
constexpr uint8_t M2 = kLx62SysExModel2;

namespace golden = lx62::protocol::golden;

ReceivedMessage decode(const std::vector<uint8_t>& bytes)
{
    return decodeMessage(bytes.data(), bytes.size());
}

std::vector<uint8_t> versionReply(size_t fields)
{
    std::vector<uint8_t> message = {0xF0, MF, 0x10, M1, M2, 0x00, 0x70, 0x02, 0x00};
    const char* texts[] = {"V1.00", "V2.10", "V1.05abc"};
    for (size_t f = 0; f < fields; ++f) {
        message.insert(message.end(), 8, 0x11); // skipped
        std::string text = texts[f];
        text.resize(8, '\0');
        message.insert(message.end(), text.begin(), text.end());
    }
    message.push_back(0xF7);
    return message;
}

std::vector<uint8_t> dump(uint32_t address, size_t length)
{
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> message;
    BulkWriter::build(data.data(), data.size(), address, message);
    return message;
}

} // namespace

// The device's messages of the worked examples, as the receive path reads them.
TEST(SysExDecoder, ReadsTheWorkedExamples)
{
    for (const golden::ChangeCase& example : golden::kChanges) {
        const ReceivedMessage message = decode(example.bytes);
        ASSERT_TRUE(std::holds_alternative<ParamReport>(message)) << example.name;
        const auto& report = std::get<ParamReport>(message);
        EXPECT_EQ(report.paramId, example.param) << example.name;
        EXPECT_EQ(report.element, example.element) << example.name;
        EXPECT_EQ(report.index, example.index) << example.name;
        EXPECT_EQ(report.value, example.value) << example.name;
        EXPECT_EQ(report.flags, example.sub == 0x03 ? kForceFlag : 0) << example.name;
    }

    const ReceivedMessage meters = decode(golden::device::kMeters);
    ASSERT_TRUE(std::holds_alternative<MeterReport>(meters));
    EXPECT_EQ(std::get<MeterReport>(meters).values(), golden::device::kMeterValues);

    for (const auto& [bytes, result] :
         {std::pair{golden::device::kOperationDone1, 1u}, std::pair{golden::device::kOperationDone2, 2u}}) {
        const ReceivedMessage done = decode(bytes);
        ASSERT_TRUE(std::holds_alternative<OperationDone>(done));
        EXPECT_EQ(std::get<OperationDone>(done).result, result);
    }

    const ReceivedMessage version = decode(golden::device::kVersionReply);
    ASSERT_TRUE(std::holds_alternative<VersionReply>(version));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::get<VersionReply>(version).texts[i], golden::device::kVersionTexts[i]);

    for (const golden::DumpCase& example : golden::kDumps) {
        const ReceivedMessage dump = decode(example.bytes);
        ASSERT_TRUE(std::holds_alternative<BulkDump>(dump)) << example.name;
        EXPECT_EQ(std::get<BulkDump>(dump).address, example.address);
        EXPECT_TRUE(
            std::equal(example.data.begin(), example.data.end(), std::get<BulkDump>(dump).data.begin()));
    }
    const ReceivedMessage partial = decode(golden::kDumpWithPartialGroup);
    ASSERT_TRUE(std::holds_alternative<BulkDump>(partial));
    EXPECT_EQ(std::get<BulkDump>(partial).data, golden::kDumpWithPartialGroupData);

    // What the host sends is not the device's to answer: a dump request decodes to nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(decode(golden::host::kDumpRequest3)));
}

TEST(SysExDecoder, ParameterChangesOfAllThreeForms)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        ParamReport expected;
    } cases[] = {
        {{0xF0, MF, 0x10, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x0F, 0x7F, 0x7F, 0x7F,
          0x7F, 0xF7},
         {12, 3, 0, -1, 0}},
        // Function 3 is read like function 1.
        {{0xF0, MF, 0x31, M1, M2, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07,
          0x68, 0xF7},
         {128, 1, 0, 1000, kForceFlag}},
        {{0xF0, MF,   0x10, M1,   M2,   0x01, 0x02, 0x00, 0x00, 0x6B, 0x00,
          0x00, 0x02, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x05, 0xF7},
         {107, 2, 132, 5, 0}},
    };
    for (const auto& c : cases) {
        const ReceivedMessage message = decode(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ParamReport>(message));
        const auto& report = std::get<ParamReport>(message);
        EXPECT_EQ(report.paramId, c.expected.paramId);
        EXPECT_EQ(report.element, c.expected.element);
        EXPECT_EQ(report.index, c.expected.index);
        EXPECT_EQ(report.value, c.expected.value);
        EXPECT_EQ(report.flags, c.expected.flags);
    }
}

TEST(SysExDecoder, MetersGiveOneValuePerGroup)
{
    std::vector<uint8_t> message = {0xF0, MF, 0x10, M1, M2, 0x02, 0x02};
    for (int i = 0; i < 20; ++i)
        message.insert(message.end(), {0x00, 0x3F, static_cast<uint8_t>(0x70 + (i % 16))});
    message.push_back(0x01); // a stray byte that makes no group
    message.push_back(0xF7);
    const ReceivedMessage decoded = decode(message);
    ASSERT_TRUE(std::holds_alternative<MeterReport>(decoded));
    const std::vector<int32_t> values = std::get<MeterReport>(decoded).values();
    ASSERT_EQ(values.size(), 20u);
    EXPECT_EQ(values[0], (0x3F << 7) | 0x70);
    EXPECT_EQ(values[19], (0x3F << 7) | 0x73);
}

TEST(SysExDecoder, OperationDoneAndVersionReply)
{
    const ReceivedMessage done = decode({0xF0, MF, 0x10, M1, M2, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7});
    ASSERT_TRUE(std::holds_alternative<OperationDone>(done));
    EXPECT_EQ(std::get<OperationDone>(done).result, 2u);

    const ReceivedMessage version = decode(versionReply(3));
    ASSERT_TRUE(std::holds_alternative<VersionReply>(version));
    const auto& texts = std::get<VersionReply>(version).texts;
    EXPECT_EQ(texts[0], "V1.00");
    EXPECT_EQ(texts[1], "V2.10");
    EXPECT_EQ(texts[2], "V1.05abc"); // eight characters, no terminator
}

TEST(SysExDecoder, ShortVersionReplyStillReportsWithTheTextsItHas)
{
    const ReceivedMessage none = decode(versionReply(0));
    ASSERT_TRUE(std::holds_alternative<VersionReply>(none));
    EXPECT_FALSE(std::get<VersionReply>(none).texts[0]);

    const ReceivedMessage one = decode(versionReply(1));
    ASSERT_TRUE(std::holds_alternative<VersionReply>(one));
    EXPECT_EQ(std::get<VersionReply>(one).texts[0], "V1.00");
    EXPECT_FALSE(std::get<VersionReply>(one).texts[1]);
}

TEST(SysExDecoder, BulkDumpsRoundTripFromTheWriter)
{
    for (size_t length : {1u, 7u, 8u, 2056u}) {
        const ReceivedMessage decoded = decode(dump(3, length));
        ASSERT_TRUE(std::holds_alternative<BulkDump>(decoded)) << length;
        const auto& bulk = std::get<BulkDump>(decoded);
        EXPECT_EQ(bulk.address, 3u);
        ASSERT_EQ(bulk.data.size(), packedSize(length) / 8 * 7);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(bulk.data[i], static_cast<uint8_t>(i * 37)) << i;
    }
}

TEST(SysExDecoder, BulkDumpWithIncompleteGroupTakesTheNextByteAsChecksum)
{
    // C - 7 = 11 packed bytes: one whole group, then the checksum, then two bytes the count covers.
    std::vector<uint8_t> message = {0xF0, MF,   0x00, M1,   0x00, 18,   M2,   0x01, 0x01, 0x00, 0x00,
                                    0x00, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00};
    uint32_t sum = 0;
    for (size_t i = 7; i < message.size(); ++i)
        sum += message[i];
    message.push_back(static_cast<uint8_t>((0u - sum) & 0x7F));
    message.insert(message.end(), {0x55, 0x66, 0x77, 0xF7}); // 0x77 stands where the sender's checksum was
    const ReceivedMessage decoded = decode(message);
    ASSERT_TRUE(std::holds_alternative<BulkDump>(decoded));
    EXPECT_EQ(std::get<BulkDump>(decoded).data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(SysExDecoder, DropsMalformedAndForeignMessages)
{
    std::vector<uint8_t> badChecksum = dump(1, 20);
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    std::vector<uint8_t> badCount = dump(1, 20);
    badCount[5] += 1;
    std::vector<uint8_t> truncatedDump = dump(1, 20);
    truncatedDump.erase(truncatedDump.end() - 4, truncatedDump.end() - 1);
    std::vector<uint8_t> badModel2 = dump(1, 20);
    badModel2[6] ^= 0x01;

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"start only", {0xF0}},
        {"no start", {0x00, MF, 0x10, M1, M2, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7}},
        {"foreign maker", {0xF0, 0x43, 0x10, M1, M2, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7}},
        {"wrong model byte", {0xF0, MF, 0x10, M1, 0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7}},
        {"no class byte", {0xF0, MF, 0x10, M1, M2, 0xF7}},
        {"unknown class", {0xF0, MF, 0x10, M1, M2, 0x05, 0x02, 0xF7}},
        {"truncated change",
         {0xF0, MF, 0x10, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0xF7}},
        {"unknown change sub",
         {0xF0, MF, 0x10, M1, M2, 0x01, 0x04, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00,
          0x00, 0xF7}},
        {"status byte inside a value",
         {0xF0, MF, 0x10, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x90, 0x00, 0x00, 0x00,
          0x00, 0xF7}},
        {"meters under function 3", {0xF0, MF, 0x30, M1, M2, 0x02, 0x02, 0x00, 0x00, 0x01, 0xF7}},
        {"operation done without marker", {0xF0, MF, 0x10, M1, M2, 0x03, 0x02, 0x02, 0x00, 0x00, 0x02, 0xF7}},
        {"operation done truncated", {0xF0, MF, 0x10, M1, M2, 0x03, 0x02, 0x01, 0x00, 0xF7}},
        {"version reply too short", {0xF0, MF, 0x10, M1, M2, 0x00, 0x70, 0xF7}},
        {"version reply wrong marker", {0xF0, MF, 0x10, M1, M2, 0x00, 0x71, 0x02, 0x00, 0xF7}},
        {"dump request", {0xF0, MF, 0x20, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0xF7}},
        {"dump with bad checksum", badChecksum},
        {"dump with wrong count", badCount},
        {"truncated dump", truncatedDump},
        {"dump with wrong model byte 2", badModel2},
        {"dump shorter than its header", {0xF0, MF, 0x00, M1, 0x00, 0x07, M2, 0x01, 0xF7}},
        {"dump with count below its fixed part",
         {0xF0, MF, 0x00, M1, 0x00, 0x03, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(std::holds_alternative<std::monostate>(decode(c.bytes))) << c.name;
}
