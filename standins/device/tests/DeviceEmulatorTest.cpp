// The emulator's answers to every message of the protocol, built with the server's own encoder
// and read back with the server's own decoder, and its refusal of malformed messages.
#include "standins/device/DeviceEmulator.h"
#include "standins/device/DeviceMessages.h"

#include "interfaces/ModelCommand.h"
#include "server/link/BulkWriter.h"
#include "server/link/SysExDecoder.h"
#include "server/link/SysExEncoder.h"
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/model/SceneChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>

namespace lx62::device {

using namespace lx62::protocol;
namespace {

namespace sysex = server::sysex;
using protocol::param::ChFxInsPrePatch;
using protocol::param::ChSendMixBus1Level;
using protocol::param::SysFsCode;

Bytes host(ModelCommand type, const void* payload = nullptr, uint32_t length = 0)
{
    Bytes message;
    EXPECT_TRUE(server::SysExEncoder::build(type, payload, length, message)) << int(type);
    return message;
}

Bytes hostChange(uint16_t param, uint16_t element, int32_t value, uint16_t flags = 0)
{
    const ParamChangeCommand change{param, element, value, flags};
    return host(ModelCommand::ParamChange, &change, sizeof change);
}

Bytes hostRequest(uint16_t param, uint16_t element)
{
    const ParamChangeCommand request{param, element, 0, 0};
    return host(ModelCommand::ParamRequest, &request, sizeof request);
}

Bytes hostEffect(ModelCommand type, uint8_t kind, uint16_t channel, uint8_t point = 0)
{
    const ParamChangeCommand effect{0, channel, kind, point};
    return host(type, &effect, sizeof effect);
}

sysex::ReceivedMessage decode(const Bytes& message)
{
    return sysex::decodeMessage(message.data(), message.size());
}

// The one reply an accepted message must have.
Bytes onlyReply(DeviceEmulator& device, const Bytes& request)
{
    MessageOutcome outcome = device.handleMessage(request);
    EXPECT_TRUE(outcome.accepted) << outcome.note;
    if (outcome.replies.size() != 1) {
        ADD_FAILURE() << "expected one reply, got " << outcome.replies.size();
        return {};
    }
    return outcome.replies.front();
}

void accept(DeviceEmulator& device, const Bytes& message)
{
    const MessageOutcome outcome = device.handleMessage(message);
    EXPECT_TRUE(outcome.accepted) << outcome.note;
    EXPECT_TRUE(outcome.replies.empty());
}

// The values of a dump, read into a fresh default model the way the server reads them.
struct LoadedDump
{
    std::array<uint8_t, server::kImageSize> image{};
    server::MemoryModel model{image.data()};
    server::ChunkResult result = server::ChunkResult::NotFound;
    uint32_t address = 0;

    LoadedDump(const Bytes& message, const char* chunkName)
    {
        server::fillDefaultImage(image.data());
        const sysex::ReceivedMessage decoded = decode(message);
        const auto* dump = std::get_if<sysex::BulkDump>(&decoded);
        if (!dump) {
            ADD_FAILURE() << "not a valid bulk dump";
            return;
        }
        address = dump->address;
        result = server::SceneChunk::read(model, dump->data, chunkName);
    }
};

struct ReplyCase
{
    const char* name;
    Bytes request;
    Bytes reply;
};

TEST(DeviceEmulator, AnswersRequestsWithTheExpectedBytes)
{
    const std::vector<ReplyCase> cases = {
        {"StoreRequest1",
         host(ModelCommand::StoreRequest1),
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x03, 0x02, 0x01, 0x00, 0x00, 0x01, 0xF7}},
        {"StoreRequest2",
         host(ModelCommand::StoreRequest2),
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x03, 0x02, 0x01, 0x00, 0x00, 0x02, 0xF7}},
        {"ParamRequest of a default",
         hostRequest(ChSendMixBus1Level, 3),
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
          0x00, 0x67, 0xF7}},
        {"ParamRequest of a negative value's parameter",
         hostRequest(protocol::param::ChSendMixBus1Pan, 0),
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x01, 0x01, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0xF7}},
        {"VersionRequest",
         host(ModelCommand::VersionRequest),
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x00, 0x70, 0x02, 0x00, 'B', 'O', 'O', 'T', 0,   0,
          0,    0,    'V',  '1',  '.',  '0',  '0',  0,    0,    0,   'M', 'A', 'I', 'N', 0,
          0,    0,    0,    'V',  '1',  '.',  '1',  '0',  0,    0,   0,   'S', 'U', 'B', 0,
          0,    0,    0,    0,    'V',  '1',  '.',  '0',  '1',  0,   0,   0,   0xF7}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEmulator device;
        EXPECT_EQ(c.reply, onlyReply(device, c.request));
    }
}

TEST(DeviceEmulator, RepliesDecodeAsTheServerExpects)
{
    DeviceEmulator device;
    const sysex::ReceivedMessage version = decode(onlyReply(device, host(ModelCommand::VersionRequest)));
    ASSERT_TRUE(std::holds_alternative<sysex::VersionReply>(version));
    const auto& texts = std::get<sysex::VersionReply>(version).texts;
    EXPECT_EQ("V1.00", texts[0].value_or(""));
    EXPECT_EQ("V1.10", texts[1].value_or(""));
    EXPECT_EQ("V1.01", texts[2].value_or(""));

    const sysex::ReceivedMessage done = decode(onlyReply(device, host(ModelCommand::StoreRequest1)));
    ASSERT_TRUE(std::holds_alternative<sysex::OperationDone>(done));
    EXPECT_EQ(1u, std::get<sysex::OperationDone>(done).result);
    EXPECT_EQ(1u, device.storeCount());
}

TEST(DeviceEmulator, StoresParameterChangesFromTheHost)
{
    DeviceEmulator device;
    accept(device, hostChange(ChSendMixBus1Level, 2, 90));
    EXPECT_EQ(90, device.value(ChSendMixBus1Level, 2));
    // Out of range: clamped, as the device keeps only what its parameter takes.
    accept(device, hostChange(ChSendMixBus1Level, 2, 1000));
    EXPECT_EQ(127, device.value(ChSendMixBus1Level, 2));
    // A non-zero flag word travels as sub 03 (forced change).
    accept(device, hostChange(ChSendMixBus1Level, 2, 10, 4));
    EXPECT_EQ(10, device.value(ChSendMixBus1Level, 2));
    // 0xFFFF: every element.
    accept(device, hostChange(ChSendMixBus1Level, 0xFFFF, 50));
    for (uint16_t channel = 0; channel < 6; ++channel)
        EXPECT_EQ(50, device.value(ChSendMixBus1Level, channel)) << channel;
    // Negative values travel as two's complement.
    accept(device, hostChange(protocol::param::ChSendMixBus1Pan, 1, -16));
    EXPECT_EQ(-16, device.value(protocol::param::ChSendMixBus1Pan, 1));
    // The answer to a request reports what was stored.
    const sysex::ReceivedMessage reply = decode(onlyReply(device, hostRequest(ChSendMixBus1Level, 4)));
    ASSERT_TRUE(std::holds_alternative<sysex::ParamReport>(reply));
    EXPECT_EQ(50, std::get<sysex::ParamReport>(reply).value);
}

TEST(DeviceEmulator, StoresIndexedChangesOfArrayEntries)
{
    DeviceEmulator device;
    const Bytes change = messages::indexedParamChange(protocol::param::MorphSystemName, 1, 3, 'X');
    accept(device, change);
    EXPECT_EQ('X', device.value(protocol::param::MorphSystemName, 1, 3));
}

TEST(DeviceEmulator, DumpsEachAddressAsItsChunk)
{
    DeviceEmulator device;
    accept(device, hostChange(ChSendMixBus1Level, 3, 55));
    accept(device, hostChange(protocol::param::MorphCompAttack, 4, 120));

    const LoadedDump scene(onlyReply(device, host(ModelCommand::DumpRequest1)), "CurrentScene");
    EXPECT_EQ(1u, scene.address);
    EXPECT_EQ(server::ChunkResult::Ok, scene.result);
    EXPECT_EQ(55, scene.model.valueOf(ChSendMixBus1Level, 3));

    const LoadedDump morph(onlyReply(device, host(ModelCommand::DumpRequest2)), "MorphingTable");
    EXPECT_EQ(2u, morph.address);
    EXPECT_EQ(server::ChunkResult::Ok, morph.result);
    EXPECT_EQ(120, morph.model.valueOf(protocol::param::MorphCompAttack, 4));

    // "All" carries every parameter, those outside the scene too.
    DeviceEmulator fast(96000);
    const LoadedDump all(onlyReply(fast, host(ModelCommand::DumpRequest3)), "All");
    EXPECT_EQ(3u, all.address);
    EXPECT_EQ(server::ChunkResult::Ok, all.result);
    EXPECT_EQ(3, all.model.valueOf(SysFsCode));
}

TEST(DeviceEmulator, LoadsSceneAndMorphingTableBulkWrites)
{
    // A scene as the server sends it: its own chunk writer, its own bulk writer.
    std::array<uint8_t, server::kImageSize> image{};
    server::fillDefaultImage(image.data());
    server::MemoryModel model(image.data());
    model.write(ChSendMixBus1Level, 2, 0, 77, server::writeflag::Clamp, 0);
    model.write(protocol::param::MorphCompAttack, 10, 0, 99, server::writeflag::Clamp, 0);
    for (const auto& [address, name, list] : {std::tuple{1u, "CurrentScene", server::kCurrentSceneList},
                                              std::tuple{2u, "MorphingTable", server::kMorphingTableList}}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> chunk(server::SceneChunk::size(list));
        ASSERT_EQ(server::ChunkResult::Ok, server::SceneChunk::write(model, chunk, name, list));
        Bytes dump;
        ASSERT_TRUE(server::BulkWriter::build(chunk.data(), chunk.size(), address, dump));
        DeviceEmulator device;
        accept(device, dump);
        if (address == 1) {
            EXPECT_EQ(77, device.value(ChSendMixBus1Level, 2));
        }
        EXPECT_EQ(99, device.value(protocol::param::MorphCompAttack, 10));
    }
}

TEST(DeviceEmulator, RunsMetersBetweenStartAndStop)
{
    DeviceEmulator device;
    EXPECT_FALSE(device.metersRunning());
    accept(device, host(ModelCommand::MeterStart));
    EXPECT_TRUE(device.metersRunning());
    for (int report = 0; report < 3; ++report) {
        const sysex::ReceivedMessage meters = decode(device.meterMessage());
        ASSERT_TRUE(std::holds_alternative<sysex::MeterReport>(meters));
        const auto& values = std::get<sysex::MeterReport>(meters).values;
        ASSERT_EQ(MeterGenerator::kValueCount, values.size());
        for (const int32_t value : values) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, MeterGenerator::kMaxValue);
        }
    }
    accept(device, host(ModelCommand::MeterStop));
    EXPECT_FALSE(device.metersRunning());
}

TEST(DeviceEmulator, RecordsHostModeEditorInfoAndEffects)
{
    DeviceEmulator device;
    accept(device, host(ModelCommand::HostMode, nullptr, 1));
    EXPECT_EQ(1, device.hostMode());
    const char editor[] = "EDITOR\n2.1.1";
    accept(device, host(ModelCommand::EditorInfo, editor, sizeof editor));
    EXPECT_EQ("EDITOR\n2.1.1", device.editorInfo());

    accept(device, hostEffect(ModelCommand::EffectAssign, 0, 2, 0));
    EXPECT_EQ(1, device.value(ChFxInsPrePatch, 2));
    accept(device, hostEffect(ModelCommand::EffectRelease, 0, 2));
    EXPECT_EQ(0, device.value(ChFxInsPrePatch, 2));
    const MessageOutcome refused = device.handleMessage(hostEffect(ModelCommand::EffectRelease, 0, 2));
    EXPECT_FALSE(refused.accepted);
    ASSERT_EQ(3u, device.effectHistory().size());
    EXPECT_EQ("assign kind 0 channel 2 pre: done", device.effectHistory()[0]);
}

TEST(DeviceEmulator, PanelChangesAreStoredAndReported)
{
    DeviceEmulator device;
    PanelChange change = device.turnKnob(ChSendMixBus1Level, 1, 0, 90);
    ASSERT_TRUE(change.ok) << change.error;
    EXPECT_EQ(messages::paramChange(ChSendMixBus1Level, 1, 90), change.message);
    EXPECT_EQ(90, device.value(ChSendMixBus1Level, 1));

    change = device.turnKnob(ChSendMixBus1Level, 1, 0, 500);
    ASSERT_TRUE(change.ok);
    EXPECT_EQ(127, change.stored);

    change = device.turnKnob(protocol::param::MorphSystemName, 2, 5, 'A');
    ASSERT_TRUE(change.ok);
    const sysex::ReceivedMessage report = decode(change.message);
    ASSERT_TRUE(std::holds_alternative<sysex::ParamReport>(report));
    EXPECT_EQ(5, std::get<sysex::ParamReport>(report).index);
    EXPECT_EQ('A', std::get<sysex::ParamReport>(report).value);

    EXPECT_FALSE(device.turnKnob(300, 0, 0, 1).ok);
    EXPECT_FALSE(device.turnKnob(ChSendMixBus1Level, 6, 0, 1).ok);
}

TEST(DeviceEmulator, SampleRateSetsTheRateCode)
{
    DeviceEmulator device;
    EXPECT_EQ(1, device.value(SysFsCode, 0));
    const std::optional<Bytes> change = device.setSampleRate(96000);
    ASSERT_TRUE(change);
    EXPECT_EQ(messages::paramChange(SysFsCode, 0, 3), *change);
    EXPECT_FALSE(device.setSampleRate(96000)) << "the code did not change";
    EXPECT_FALSE(device.setSampleRate(32000)) << "a rate without a code keeps the code";
    EXPECT_EQ(32000u, device.sampleRate());
    EXPECT_EQ(3, device.value(SysFsCode, 0));
}

Bytes withChecksumBroken(Bytes dump)
{
    dump[dump.size() - 2] ^= 0x01;
    return dump;
}

Bytes validSceneDump()
{
    DeviceEmulator device;
    return onlyReply(device, host(ModelCommand::DumpRequest1));
}

Bytes garbageDump()
{
    const std::vector<uint8_t> garbage(64, 0x55);
    Bytes dump;
    server::BulkWriter::build(garbage.data(), garbage.size(), 1, dump);
    return dump;
}

TEST(DeviceEmulator, DropsMalformedMessagesAndKeepsWorking)
{
    Bytes change = hostChange(ChSendMixBus1Level, 0, 10);
    Bytes longer = change;
    longer.insert(longer.end() - 1, 0x00);
    Bytes shorter = change;
    shorter.erase(shorter.end() - 2);
    Bytes high = change;
    high[13] = 0x80;
    Bytes otherMaker = change;
    otherMaker[1] = 0x41;
    Bytes otherModel = change;
    otherModel[4] = 0x00;
    Bytes countOff = validSceneDump();
    countOff[5] ^= 0x01;
    const struct
    {
        const char* name;
        Bytes message;
    } cases[] = {
        {"empty", {}},
        {"start and end only", {0xF0, 0xF7}},
        {"no end", Bytes(change.begin(), change.end() - 1)},
        {"another manufacturer", otherMaker},
        {"another model", otherModel},
        {"change one byte short", shorter},
        {"change one byte long", longer},
        {"byte above 0x7F in a group", high},
        {"unknown class", {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x09, 0x01, 0xF7}},
        {"unknown function", {0xF0, 0x7D, 0x50, 0x4C, 0x3E, 0x01, 0x01, 0xF7}},
        {"meter request with another value", {0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x02, 0x02, 0x32, 0x40, 0xF7}},
        {"dump request of an unknown address",
         {0xF0, 0x7D, 0x20, 0x4C, 0x3E, 0x01, 0x01, 0, 0, 0, 0, 9, 0xF7}},
        {"request of an unknown parameter", hostRequest(400, 0)},
        {"change of an unknown parameter", hostChange(400, 0, 1)},
        {"change of an element beyond the group", hostChange(ChSendMixBus1Level, 9, 1)},
        {"bulk dump with a bad checksum", withChecksumBroken(validSceneDump())},
        {"bulk dump with a wrong byte count", countOff},
        {"bulk dump that is no chunk", garbageDump()},
    };
    DeviceEmulator device;
    const std::optional<Bytes> before = device.memory().chunk(dumpaddress::All);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageOutcome outcome = device.handleMessage(c.message);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_FALSE(outcome.note.empty());
        EXPECT_TRUE(outcome.replies.empty());
    }
    EXPECT_EQ(before, device.memory().chunk(dumpaddress::All)) << "a dropped message changed the memory";
    EXPECT_FALSE(device.metersRunning());
    EXPECT_EQ(1u, device.handleMessage(host(ModelCommand::VersionRequest)).replies.size());
}

TEST(DeviceEmulator, SurvivesEveryTruncationOfEveryMessage)
{
    const char editor[] = "EDITOR\n2.1.1";
    const std::vector<Bytes> messages = {hostChange(ChSendMixBus1Level, 1, 5),
                                         hostRequest(ChSendMixBus1Level, 1),
                                         host(ModelCommand::VersionRequest),
                                         host(ModelCommand::StoreRequest1),
                                         host(ModelCommand::DumpRequest3),
                                         host(ModelCommand::MeterStart),
                                         host(ModelCommand::EditorInfo, editor, sizeof editor),
                                         hostEffect(ModelCommand::EffectAssign, 1, 0, 1),
                                         validSceneDump()};
    DeviceEmulator device;
    for (const Bytes& message : messages) {
        for (size_t length = 0; length < message.size(); ++length) {
            Bytes cut(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(length));
            if (!cut.empty())
                cut.push_back(0xF7); // closed early, as the splitter hands it over
            const MessageOutcome outcome = device.handleMessage(cut);
            if (length + 1 < message.size()) {
                EXPECT_TRUE(outcome.replies.empty()) << "length " << length;
            }
        }
    }
    EXPECT_EQ(1u, device.handleMessage(host(ModelCommand::VersionRequest)).replies.size());
}

} // namespace
} // namespace lx62::device
