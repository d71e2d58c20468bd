#include "server/link/SysExEncoder.h"
#include "server/link/BulkWriter.h"
#include "protocol/SysExCodec.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

constexpr uint8_t MF = kLx62SysExManufacturerId;
constexpr uint8_t M1 = kLx62SysExModel1;
constexpr uint8_t M2 = kLx62SysExModel2;

const ParamChangeCommand kChange{12, 3, 1000, 0};
const ParamChangeCommand kForcedChange{0xFFFF, 0xFFFF, -1, 4};
const ParamChangeCommand kEffect{0, 5, 1, 2}; // kind 1 (guitar amp), channel 5, insert point 2
const uint8_t kEditorText[] = "EDITOR\n2.1.1";

struct Golden
{
    const char* name;
    ModelCommand type;
    const void* payload;
    uint32_t length;
    std::vector<uint8_t> bytes;
};

const std::vector<Golden>& goldenMessages()
{
    static const std::vector<Golden> table = {
        {"ParamChange",
         ModelCommand::ParamChange,
         &kChange,
         0,
         {0xF0, MF, 0x10, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x07,
          0x68, 0xF7}},
        {"ParamChangeWithFlags",
         ModelCommand::ParamChange,
         &kForcedChange,
         0,
         {0xF0, MF, 0x10, M1, M2, 0x01, 0x03, 0x03, 0x7F, 0x7F, 0x03, 0x7F, 0x7F, 0x0F, 0x7F, 0x7F, 0x7F,
          0x7F, 0xF7}},
        {"StoreRequest1",
         ModelCommand::StoreRequest1,
         nullptr,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x03, 0x02, 0x01, 0x00, 0x00, 0x01, 0xF7}},
        {"DumpRequest1",
         ModelCommand::DumpRequest1,
         nullptr,
         0,
         {0xF0, MF, 0x20, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7}},
        {"MeterStart",
         ModelCommand::MeterStart,
         nullptr,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x02, 0x02, 0x32, 0x7F, 0xF7}},
        {"MeterStop",
         ModelCommand::MeterStop,
         nullptr,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x02, 0x02, 0x32, 0x00, 0xF7}},
        {"StoreRequest2",
         ModelCommand::StoreRequest2,
         nullptr,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7}},
        {"DumpRequest2",
         ModelCommand::DumpRequest2,
         nullptr,
         0,
         {0xF0, MF, 0x20, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0xF7}},
        {"VersionRequest",
         ModelCommand::VersionRequest,
         nullptr,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x00, 0x70, 0x02, 0xF7}},
        {"ParamRequest",
         ModelCommand::ParamRequest,
         &kChange,
         0,
         {0xF0, MF, 0x30, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0xF7}},
        {"EditorInfo",
         ModelCommand::EditorInfo,
         kEditorText,
         sizeof kEditorText,
         {0xF0, MF,   0x10, M1,   M2,   0x00, 0x01, 0x45, 0x44, 0x49, 0x54,
          0x4F, 0x52, 0x00, 0x32, 0x2E, 0x31, 0x2E, 0x31, 0x00, 0xF7}},
        {"DumpRequest3",
         ModelCommand::DumpRequest3,
         nullptr,
         0,
         {0xF0, MF, 0x20, M1, M2, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0xF7}},
        {"HostModeApplication",
         ModelCommand::HostMode,
         nullptr,
         0,
         {0xF0, MF, 0x10, M1, M2, 0x03, 0x09, 0x01, 0x00, 0xF7}},
        {"HostModeExtension",
         ModelCommand::HostMode,
         nullptr,
         1,
         {0xF0, MF, 0x10, M1, M2, 0x03, 0x09, 0x01, 0x01, 0xF7}},
        {"EffectAssign",
         ModelCommand::EffectAssign,
         &kEffect,
         0,
         {0xF0, MF, 0x10, M1, M2, 0x03, 0x08, 0x01, 0x01, 0x00, 0x00, 0x05, 0x02, 0xF7}},
        {"EffectRelease",
         ModelCommand::EffectRelease,
         &kEffect,
         0,
         {0xF0, MF, 0x10, M1, M2, 0x03, 0x08, 0x02, 0x01, 0x00, 0x00, 0x05, 0xF7}},
    };
    return table;
}

} // namespace

TEST(SysExEncoder, BuildsEveryMessageByteForByte)
{
    for (const Golden& golden : goldenMessages()) {
        std::vector<uint8_t> message;
        ASSERT_TRUE(SysExEncoder::build(golden.type, golden.payload, golden.length, message)) << golden.name;
        EXPECT_EQ(message, golden.bytes) << golden.name;
    }
}

TEST(SysExEncoder, RefusesWhatItCannotBuild)
{
    const uint8_t highText[] = {'A', 0xF7, 'B'};
    const ParamChangeCommand highKind{0, 1, 0xF0, 0};
    const ParamChangeCommand highPoint{0, 1, 0, 0x80};
    const struct
    {
        const char* name;
        ModelCommand type;
        const void* payload;
        uint32_t length;
    } cases[] = {
        {"scene bulk write (the BulkWriter's)", ModelCommand::SceneBulkWrite, kEditorText, 4},
        {"morph table bulk write (the BulkWriter's)", ModelCommand::MorphTableBulkWrite, kEditorText, 4},
        {"unknown code", static_cast<ModelCommand>(16), nullptr, 0},
        {"negative code", static_cast<ModelCommand>(-1), nullptr, 0},
        {"change without record", ModelCommand::ParamChange, nullptr, 0},
        {"request without record", ModelCommand::ParamRequest, nullptr, 0},
        {"assign without record", ModelCommand::EffectAssign, nullptr, 0},
        {"release without record", ModelCommand::EffectRelease, nullptr, 0},
        {"editor text without bytes", ModelCommand::EditorInfo, nullptr, 3},
        {"editor text ending the frame", ModelCommand::EditorInfo, highText, sizeof highText},
        {"host mode above 7 bits", ModelCommand::HostMode, nullptr, 0xF0},
        {"effect kind above 7 bits", ModelCommand::EffectRelease, &highKind, 0},
        {"insert point above 7 bits", ModelCommand::EffectAssign, &highPoint, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> message;
        EXPECT_FALSE(SysExEncoder::build(c.type, c.payload, c.length, message)) << c.name;
    }
}

TEST(SysExEncoder, OnlyFourTypesMayBeWrittenSynchronously)
{
    for (int32_t code = 0; code < kModelCommandCount; ++code) {
        const auto type = static_cast<ModelCommand>(code);
        const bool expected = type == ModelCommand::ParamChange || type == ModelCommand::MeterStart ||
                              type == ModelCommand::MeterStop || type == ModelCommand::HostMode;
        EXPECT_EQ(SysExEncoder::mayWriteSynchronously(type), expected) << code;
    }
}

TEST(BulkWriter, LaysOutHeaderCountAddressDataAndChecksum)
{
    const uint8_t data[8] = {0x10, 0x80, 0x20, 0x30, 0x40, 0x50, 0x60, 0xFF};
    std::vector<uint8_t> message;
    ASSERT_TRUE(BulkWriter::build(data, sizeof data, BulkWriter::kSceneAddress, message));
    // 8 bytes pack into 16; C = 7 + 16 = 23.
    const std::vector<uint8_t> expected = {0xF0, MF,   0x00, M1,   0x00, 23,   M2,   0x01, 0x01, 0x00, 0x00,
                                           0x00, 0x00, 0x01, 0x10, 0x00, 0x20, 0x30, 0x40, 0x50, 0x60, 0x20,
                                           0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0xF7};
    std::vector<uint8_t> withoutChecksum = message;
    withoutChecksum[30] = 0x00;
    EXPECT_EQ(withoutChecksum, expected);
    const uint32_t sum = std::accumulate(message.begin() + 7, message.end() - 1, 0u);
    EXPECT_EQ(sum % 128, 0u);
}

TEST(BulkWriter, DumpIsSixteenBytesLongerThanThePackedData)
{
    for (size_t length : {1u, 7u, 8u, 100u, 3008u}) {
        const std::vector<uint8_t> data(length, 0xA5);
        std::vector<uint8_t> message;
        ASSERT_TRUE(BulkWriter::build(data.data(), length, BulkWriter::kMorphingTableAddress, message));
        const size_t packed = sysex::packedSize(length);
        EXPECT_EQ(message.size(), packed + 16);
        const size_t count = (size_t{message[4]} << 7) | message[5];
        EXPECT_EQ(count, 7 + packed);
        EXPECT_EQ(message[13], 0x02);
    }
}

TEST(BulkWriter, RefusesDataWhoseCountWouldNotFitFourteenBits)
{
    std::vector<uint8_t> data(BulkWriter::kMaxDataSize + 1, 1);
    std::vector<uint8_t> message;
    EXPECT_TRUE(BulkWriter::build(data.data(), BulkWriter::kMaxDataSize, 1, message));
    EXPECT_EQ((size_t{message[4]} << 7) | message[5], 7 + sysex::packedSize(BulkWriter::kMaxDataSize));
    EXPECT_FALSE(BulkWriter::build(data.data(), data.size(), 1, message));
    EXPECT_FALSE(BulkWriter::build(nullptr, 10, 1, message));
    EXPECT_FALSE(BulkWriter::build(data.data(), 0, 1, message));
}
