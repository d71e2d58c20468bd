#include "server/link/SysExEncoder.h"
#include "protocol/SysExCodec.h"
#include "protocol/tests/GoldenMessages.h"
#include "server/link/BulkWriter.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace lx62::server;
using namespace lx62::protocol;
namespace golden = lx62::protocol::golden;

namespace {

const ParamChangeCommand kChange{12, 3, 1000, 0};
const ParamChangeCommand kForcedChange{0xFFFF, 0xFFFF, -1, 4};
const ParamChangeCommand kPan{15, 1, -16, 0};
const ParamChangeCommand kEffect{0, 5, 1, 1}; // kind 1 (guitar amp), channel 5, insert point 1 (post)
const char* const kEditorText = golden::host::kEditorText;
constexpr uint32_t kEditorLength = sizeof golden::host::kEditorText;

struct Golden
{
    const char* name;
    ModelCommand type;
    const void* payload;
    uint32_t length;
    const std::vector<uint8_t>& bytes;
};

// Every command against the worked examples' bytes.
const std::vector<Golden>& goldenMessages()
{
    static const std::vector<Golden> table = {
        {"ParamChange", ModelCommand::ParamChange, &kChange, 0, golden::kChanges[0].bytes},
        {"ParamChangeWithFlags", ModelCommand::ParamChange, &kForcedChange, 0, golden::kChanges[1].bytes},
        {"ParamChangeNegative", ModelCommand::ParamChange, &kPan, 0, golden::kChanges[2].bytes},
        {"StoreRequest1", ModelCommand::StoreRequest1, nullptr, 0, golden::host::kStoreRequest1},
        {"DumpRequest1", ModelCommand::DumpRequest1, nullptr, 0, golden::host::kDumpRequest1},
        {"MeterStart", ModelCommand::MeterStart, nullptr, 0, golden::host::kMeterStart},
        {"MeterStop", ModelCommand::MeterStop, nullptr, 0, golden::host::kMeterStop},
        {"StoreRequest2", ModelCommand::StoreRequest2, nullptr, 0, golden::host::kStoreRequest2},
        {"DumpRequest2", ModelCommand::DumpRequest2, nullptr, 0, golden::host::kDumpRequest2},
        {"VersionRequest", ModelCommand::VersionRequest, nullptr, 0, golden::host::kVersionRequest},
        {"ParamRequest", ModelCommand::ParamRequest, &kChange, 0, golden::host::kParamRequest},
        {"EditorInfo", ModelCommand::EditorInfo, kEditorText, kEditorLength, golden::host::kEditorInfo},
        {"DumpRequest3", ModelCommand::DumpRequest3, nullptr, 0, golden::host::kDumpRequest3},
        {"HostModeApplication", ModelCommand::HostMode, nullptr, 0, golden::host::kHostModeApplication},
        {"HostModeExtension", ModelCommand::HostMode, nullptr, 1, golden::host::kHostModeExtension},
        {"EffectAssign", ModelCommand::EffectAssign, &kEffect, 0, golden::host::kEffectAssign},
        {"EffectRelease", ModelCommand::EffectRelease, &kEffect, 0, golden::host::kEffectRelease},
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

TEST(BulkWriter, BuildsTheWorkedExamplesByteForByte)
{
    for (const golden::DumpCase& example : golden::kDumps) {
        std::vector<uint8_t> message;
        ASSERT_TRUE(BulkWriter::build(example.data.data(), example.data.size(), example.address, message))
            << example.name;
        EXPECT_EQ(message, example.bytes) << example.name;
    }
    const uint32_t sum =
        std::accumulate(golden::kDumps[1].bytes.begin() + 7, golden::kDumps[1].bytes.end() - 1, 0u);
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
