// The emulator against the protocol's worked examples: the host's messages as literal bytes, the
// device's answers compared with literal bytes, dumps checked against the chunk format; and its
// refusal of malformed messages.
#include "standins/device/DeviceEmulator.h"
#include "standins/device/DeviceMessages.h"

#include "protocol/ParamIds.h"
#include "protocol/SysExMessages.h"
#include "protocol/tests/GoldenMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace lx62::device {
namespace {

namespace golden = protocol::golden;
namespace sysex = protocol::sysex;
namespace param = protocol::param;

// A change as the host sends it (the layout is pinned by the worked examples).
Bytes hostChange(uint16_t id, uint16_t element, int32_t value, bool forced = false)
{
    return sysex::paramChange(id, element, value, forced);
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

uint32_t little32(const Bytes& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

// The chunk a dump carries.
Bytes dumpedChunk(const Bytes& dump, uint32_t address)
{
    const std::optional<sysex::BulkDump> read = sysex::readBulkDump(dump);
    if (!read) {
        ADD_FAILURE() << "not a bulk dump";
        return {};
    }
    EXPECT_EQ(read->address, address);
    return read->data;
}

TEST(DeviceEmulator, AnswersTheWorkedExamples)
{
    const struct
    {
        const char* name;
        const Bytes& request;
        Bytes reply;
    } cases[] = {
        {"StoreRequest1", golden::host::kStoreRequest1, golden::device::kOperationDone1},
        {"StoreRequest2", golden::host::kStoreRequest2, golden::device::kOperationDone2},
        {"VersionRequest", golden::host::kVersionRequest, golden::device::kVersionReply},
        // ChSendMixBus1Level of channel 3 at its default, 103.
        {"ParamRequest",
         golden::host::kParamRequest,
         {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x01, 0x01, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
          0x00, 0x67, 0xF7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEmulator device;
        EXPECT_EQ(c.reply, onlyReply(device, c.request));
    }
    DeviceEmulator device;
    onlyReply(device, golden::host::kStoreRequest1);
    EXPECT_EQ(1u, device.storeCount());
}

TEST(DeviceEmulator, AppliesTheWorkedExamplesOfChanges)
{
    DeviceEmulator device;
    // 1000 is beyond the level's range: the device keeps its maximum.
    accept(device, golden::kChanges[0].bytes);
    EXPECT_EQ(127, device.value(param::ChSendMixBus1Level, 3));
    // Parameter 0xFFFF does not exist.
    const MessageOutcome unknown = device.handleMessage(golden::kChanges[1].bytes);
    EXPECT_FALSE(unknown.accepted);
    accept(device, golden::kChanges[2].bytes);
    EXPECT_EQ(-16, device.value(param::ChSendMixBus1Pan, 1));
    accept(device, golden::kChanges[3].bytes);
    EXPECT_EQ('X', device.value(param::MorphSystemName, 1, 3));

    // Element 0xFFFF: every element; a forced change stores like any other.
    accept(device, hostChange(param::ChSendMixBus1Level, 0xFFFF, 50));
    for (uint16_t channel = 0; channel < 6; ++channel)
        EXPECT_EQ(50, device.value(param::ChSendMixBus1Level, channel)) << channel;
    accept(device, hostChange(param::ChSendMixBus1Level, 2, 10, true));
    EXPECT_EQ(10, device.value(param::ChSendMixBus1Level, 2));
    // The answer to a request reports what was stored.
    EXPECT_EQ(messages::paramChange(param::ChSendMixBus1Level, 4, 50),
              onlyReply(device, sysex::paramRequest(param::ChSendMixBus1Level, 4)));
}

TEST(DeviceEmulator, RecordsHostModeEditorInfoAndEffects)
{
    DeviceEmulator device;
    accept(device, golden::host::kHostModeExtension);
    EXPECT_EQ(1, device.hostMode());
    accept(device, golden::host::kEditorInfo);
    EXPECT_EQ("EDITOR\n2.1.1", device.editorInfo());

    // The guitar amp on channel 5, post.
    accept(device, golden::host::kEffectAssign);
    EXPECT_EQ(1, device.value(param::ChGtrFxInsPostPatch, 5));
    accept(device, golden::host::kEffectRelease);
    EXPECT_EQ(0, device.value(param::ChGtrFxInsPostPatch, 5));
    const MessageOutcome refused = device.handleMessage(golden::host::kEffectRelease);
    EXPECT_FALSE(refused.accepted);
    // A channel strip on channel 2, pre.
    accept(device, *sysex::effectAssign(0, 2, 0));
    EXPECT_EQ(1, device.value(param::ChFxInsPrePatch, 2));
    ASSERT_EQ(4u, device.effectHistory().size());
    EXPECT_EQ("assign kind 1 channel 5 post: done", device.effectHistory()[0]);
    EXPECT_EQ("release kind 1 channel 5: no such insert", device.effectHistory()[2]);
}

TEST(DeviceEmulator, RunsMetersBetweenStartAndStop)
{
    DeviceEmulator device;
    EXPECT_FALSE(device.metersRunning());
    accept(device, golden::host::kMeterStart);
    EXPECT_TRUE(device.metersRunning());
    for (int report = 0; report < 3; ++report) {
        const Bytes meters = device.meterMessage();
        ASSERT_EQ(sysex::meter::reportSize(MeterGenerator::kValueCount), meters.size());
        EXPECT_TRUE(sysex::hasHeader(meters, sysex::kFunctionChange));
        EXPECT_EQ(sysex::kClassMeter, meters[sysex::kClassAt]);
        sysex::GroupReader groups(meters);
        for (size_t i = 0; i < MeterGenerator::kValueCount; ++i)
            EXPECT_LE(groups.group21(sysex::meter::kValuesAt + i * 3), uint32_t{MeterGenerator::kMaxValue});
        EXPECT_TRUE(groups.ok());
    }
    accept(device, golden::host::kMeterStop);
    EXPECT_FALSE(device.metersRunning());
}

// The values of a meter report.
std::vector<int32_t> meterValues(const Bytes& report)
{
    sysex::GroupReader groups(report);
    std::vector<int32_t> values;
    for (size_t at = sysex::meter::kValuesAt; at + 3 < report.size(); at += 3)
        values.push_back(static_cast<int32_t>(groups.group21(at)));
    EXPECT_TRUE(groups.ok());
    return values;
}

// The guitar unit's meters, entries 36 to 43 of the report (input left and right, output left and
// right, each a level and its peak), follow the input the unit is inserted on through the amp.
// Input 3 holds a steady -20 dB (reading 6122); outputs worked out from the documented model.
TEST(DeviceEmulator, TheGuitarUnitsMetersFollowItsInputThroughTheAmp)
{
    struct Change
    {
        uint16_t param;
        uint16_t element;
        int32_t value;
    };
    constexpr Change kOnInput3{param::ChGtrFxInsPrePatch, 2, 1};
    const struct
    {
        const char* what;
        std::vector<Change> changes;
        int32_t input;
        int32_t output;
    } cases[] = {
        {"on no input", {}, 0, 0},
        {"lead as it comes", {kOnInput3, {param::GtrFxType, 0, 2}}, 6122, 5563},
        {"lead after the fader, no preamp, master and output up",
         {{param::ChGtrFxInsPostPatch, 2, 1},
          {param::GtrFxType, 0, 2},
          {param::GtrFxLeadPreAmp, 0, 0},
          {param::GtrFxLeadMaster, 0, 100},
          {param::GtrFxLeadOutput, 0, 127}},
         6122,
         6118},
        {"lead driven against full scale",
         {kOnInput3,
          {param::GtrFxType, 0, 2},
          {param::GtrFxLeadMaster, 0, 100},
          {param::GtrFxLeadOutput, 0, 127}},
         6122,
         8166},
        {"clean as it comes", {kOnInput3, {param::GtrFxType, 0, 0}}, 6122, 5656},
        {"crunch as it comes", {kOnInput3, {param::GtrFxType, 0, 1}}, 6122, 6004},
        {"drive as it comes", {kOnInput3, {param::GtrFxType, 0, 3}}, 6122, 5386},
        {"bypassed", {kOnInput3, {param::GtrFxBypass, 0, 1}}, 6122, 6122},
        {"OUTPUT at 0", {kOnInput3, {param::GtrFxCleanOutput, 0, 0}}, 6122, 0},
        {"master at 0", {kOnInput3, {param::GtrFxType, 0, 3}, {param::GtrFxDriveMaster, 0, 0}}, 6122, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceEmulator device;
        accept(device, golden::host::kMeterStart);
        device.holdInput(2, 6122);
        for (const Change& change : c.changes)
            ASSERT_TRUE(device.turnKnob(change.param, change.element, 0, change.value).ok);
        const std::vector<int32_t> values = meterValues(device.meterMessage());
        ASSERT_EQ(44u, values.size());
        EXPECT_EQ(6122, values[4]);
        EXPECT_EQ(6122, values[5]) << "a steady signal peaks at its level";
        const std::vector<int32_t> amp(values.begin() + 36, values.end());
        EXPECT_EQ(amp, (std::vector<int32_t>{c.input, c.input, c.input, c.input, c.output, c.output, c.output,
                                             c.output}));
    }
}

// On an input playing its moving test signal the amp's input points move with it, report by report.
TEST(DeviceEmulator, TheGuitarUnitHearsTheMovingSignalOfItsInput)
{
    DeviceEmulator device;
    accept(device, golden::host::kMeterStart);
    ASSERT_TRUE(device.turnKnob(param::ChGtrFxInsPrePatch, 0, 0, 1).ok);
    std::vector<int32_t> seen;
    for (int report = 0; report < 20; ++report) {
        const std::vector<int32_t> values = meterValues(device.meterMessage());
        ASSERT_EQ(44u, values.size());
        EXPECT_EQ(values[36], values[0]);
        EXPECT_EQ(values[37], values[1]);
        EXPECT_EQ(values[38], values[0]);
        EXPECT_GT(values[36], values[40]) << "the amp as it comes plays quieter than its input";
        seen.push_back(values[36]);
    }
    EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()));
}

// The FX units' gain reduction, entries 20, 22, 24, 26 of the report (each level with its peak
// beside it), from the input the unit is inserted on and its compressor: 8190 for none, 102.4 less
// for each dB. Input 3 holds a steady level; unit 1 sits on it with the fastest attack, an infinite
// ratio and a hard knee at -20 dB unless a case says otherwise; readings worked out from the laws.
TEST(DeviceEmulator, TheChannelStripsGainReductionFollowsItsInputAndCompressor)
{
    struct Change
    {
        uint16_t param;
        uint16_t element;
        int32_t value;
    };
    const std::vector<Change> kCompressing = {
        {param::ChFxInsPrePatch, 2, 1}, {param::FxCompAttack, 0, 57}, {param::FxCompRatio, 0, 120},
        {param::FxCompKnee, 0, 2},      {param::FxCompDrive, 0, 100}, {param::FxCompThreshOfst, 0, 100}};
    const struct
    {
        const char* what;
        bool compressing;
        std::vector<Change> changes;
        int32_t inputDb;
        std::array<int32_t, 4> reductions;
    } cases[] = {
        {"at the factory settings", false, {}, -10, {8190, 8190, 8190, 8190}},
        {"inserted, factory settings, below the threshold",
         false,
         {{param::ChFxInsPrePatch, 2, 1}},
         -30,
         {8190, 8190, 8190, 8190}},
        {"inserted, factory settings (2.5:1 at -20 dB, middle knee)",
         false,
         {{param::ChFxInsPrePatch, 2, 1}},
         -10,
         {7576, 8190, 8190, 8190}},
        {"at rest: below the threshold", true, {}, -30, {8190, 8190, 8190, 8190}},
        {"10 dB over", true, {}, -10, {7166, 8190, 8190, 8190}},
        {"a louder input", true, {}, -4, {6553, 8190, 8190, 8190}},
        {"a lower threshold (drive)", true, {{param::FxCompDrive, 0, 150}}, -10, {6143, 8190, 8190, 8190}},
        {"a lower threshold (offset)",
         true,
         {{param::FxCompThreshOfst, 0, 50}},
         -10,
         {6143, 8190, 8190, 8190}},
        {"ratio 2", true, {{param::FxCompRatio, 0, 20}}, -10, {7678, 8190, 8190, 8190}},
        {"soft knee, at the threshold", true, {{param::FxCompKnee, 0, 0}}, -20, {7525, 8190, 8190, 8190}},
        {"after the fader",
         true,
         {{param::ChFxInsPrePatch, 2, 0}, {param::ChFxInsPostPatch, 2, 1}},
         -10,
         {7166, 8190, 8190, 8190}},
        {"bypassed", true, {{param::FxCompBypass, 0, 1}}, -10, {8190, 8190, 8190, 8190}},
        // Unit 2 is on no input, but linked to unit 1 it hears unit 1's (its own compressor as it came).
        {"linked: one detector for both",
         true,
         {{param::FxStereoLinkOnf, 0, 1}},
         -10,
         {7166, 7576, 8190, 8190}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceEmulator device;
        accept(device, golden::host::kMeterStart);
        device.holdInput(2, meterscale::readingOf(c.inputDb));
        if (c.compressing) {
            for (const Change& change : kCompressing)
                ASSERT_TRUE(device.turnKnob(change.param, change.element, 0, change.value).ok);
        }
        for (const Change& change : c.changes)
            ASSERT_TRUE(device.turnKnob(change.param, change.element, 0, change.value).ok);
        std::vector<int32_t> values;
        for (int report = 0; report < 3; ++report)
            values = meterValues(device.meterMessage());
        ASSERT_EQ(44u, values.size());
        for (size_t unit = 0; unit < 4; ++unit) {
            EXPECT_EQ(c.reductions[unit], values[20 + 2 * unit]) << "unit " << unit + 1;
            EXPECT_EQ(c.reductions[unit], values[21 + 2 * unit]) << "unit " << unit + 1;
        }
    }
}

// Once the input falls silent the reduction goes at the release: slower with a longer release,
// gone in the end.
TEST(DeviceEmulator, TheGainReductionFallsBackAtTheRelease)
{
    const auto readingsAfterSilence = [](int32_t release) {
        DeviceEmulator device;
        accept(device, golden::host::kMeterStart);
        device.holdInput(2, meterscale::readingOf(-10));
        EXPECT_TRUE(device.turnKnob(param::ChFxInsPrePatch, 2, 0, 1).ok);
        EXPECT_TRUE(device.turnKnob(param::FxCompRatio, 0, 0, 120).ok);
        EXPECT_TRUE(device.turnKnob(param::FxCompThreshOfst, 0, 0, 100).ok);
        EXPECT_TRUE(device.turnKnob(param::FxCompRelease, 0, 0, release).ok);
        for (int report = 0; report < 3; ++report)
            device.meterMessage();
        device.holdInput(2, 0);
        std::vector<int32_t> readings;
        for (int report = 0; report < 200; ++report)
            readings.push_back(meterValues(device.meterMessage())[20]);
        return readings;
    };
    const std::vector<int32_t> quick = readingsAfterSilence(24); // 9.3 ms
    const std::vector<int32_t> slow = readingsAfterSilence(300); // 999 ms
    EXPECT_LT(slow.front(), 7400) << "a second's release has hardly begun after 50 ms";
    EXPECT_GT(quick.front(), slow.front());
    EXPECT_EQ(8190, quick[2]);
    EXPECT_TRUE(std::is_sorted(slow.begin(), slow.end()));
    EXPECT_EQ(8190, slow.back());
}

TEST(DeviceEmulator, DumpsEachAddressAsItsChunk)
{
    DeviceEmulator device;
    accept(device, hostChange(param::ChSendMixBus1Level, 3, 55));
    accept(device, hostChange(param::MorphCompAttack, 4, 120));

    // "CurrentScene": 64 bytes of headers, 704 of format, 2240 of data. The data starts with the
    // six channels of parameters 0-6, 175, 176 and 7-11, so that ChSendMixBus1Level of channel 3
    // is data byte 14 * 6 + 3.
    // The dump unpacks to whole groups of seven: the chunk and up to six bytes of padding.
    const Bytes scene = dumpedChunk(onlyReply(device, golden::host::kDumpRequest1), 1);
    ASSERT_EQ(sysex::unpackedSize(sysex::packedSize(3008)), scene.size());
    EXPECT_EQ(0, std::memcmp(scene.data(), "F_CurrentScene\0\0", 16));
    EXPECT_EQ(10100u, little32(scene, 24));
    EXPECT_EQ(704u, little32(scene, 28));
    EXPECT_EQ((Bytes{0x80, 0x01, 0x00, 0x06, 0x00, 0x00, 0x01, 0x01}),
              Bytes(scene.begin() + 32, scene.begin() + 40));
    EXPECT_EQ(0, std::memcmp(&scene[736], "D_CurrentScene\0\0", 16));
    EXPECT_EQ(2240u, little32(scene, 736 + 28));
    EXPECT_EQ(55, scene[768 + 14 * 6 + 3]);

    // "MorphingTable": 88 bytes of format; the data holds the morph-system ids (4 x 4 bytes), the
    // names (4 x 256), then MorphCompAttack of the 36 rows, two bytes each, little-endian.
    const Bytes morph = dumpedChunk(onlyReply(device, golden::host::kDumpRequest2), 2);
    ASSERT_EQ(sysex::unpackedSize(sysex::packedSize(2056)), morph.size());
    EXPECT_EQ(2056u, 64 + little32(morph, 28) + little32(morph, 32 + 88 + 28));
    EXPECT_EQ(0, std::memcmp(morph.data(), "F_MorphingTable\0", 16));
    EXPECT_EQ(88u, little32(morph, 28));
    const size_t rows = 32 + 88 + 32 + 16 + 1024;
    EXPECT_EQ((Bytes{120, 0}), Bytes(morph.begin() + rows + 4 * 2, morph.begin() + rows + 4 * 2 + 2));
    // Each morph system starts as id "0001", name "01 Basic".
    EXPECT_EQ(0, std::memcmp(&morph[32 + 88 + 32], "0001", 4));
    EXPECT_EQ(0, std::memcmp(&morph[32 + 88 + 32 + 16], "01 Basic", 9));

    // "All" starts with the parameters without a group, 17-39 first: SysFsCode is data byte 21.
    DeviceEmulator fast(96000);
    const Bytes all = dumpedChunk(onlyReply(fast, golden::host::kDumpRequest3), 3);
    ASSERT_GT(all.size(), 64u);
    EXPECT_EQ(0, std::memcmp(all.data(), "F_All\0", 6));
    const size_t data = 32 + little32(all, 28) + 32;
    EXPECT_EQ(sysex::unpackedSize(sysex::packedSize(data + little32(all, data - 4))), all.size());
    EXPECT_EQ(3, all[data + 21]);
}

// A "CurrentScene" chunk written by hand: channel 0-5 mix-bus 1 levels, then a parameter 200 the
// device does not know (one element of an array of two 4-byte values), then FxCompAttack of the
// four FX units.
Bytes handWrittenScene(bool swapped)
{
    // Big-endian: marker 0x8001 and count; id, width | kind << 8 | 0x4000 for an array, count.
    Bytes format = {0x80, 0x01, 0x00, 0x06, 0x00, 0x0C, 0x01, 0x01,             // [6] 12: width 1, kind 1
                    0x80, 0x01, 0x00, 0x01, 0x00, 0xC8, 0x41, 0x04, 0x00, 0x02, // [1] 200: 4 bytes x 2
                    0x80, 0x01, 0x00, 0x04, 0x00, 0x2D, 0x01, 0x02};            // [4] 45: width 2, kind 1
    Bytes data = {10, 11, 12, 13, 14, 15, 0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB};
    for (uint16_t attack : {60, 70, 80, 400}) { // 400 is beyond the range 57-283
        const auto low = static_cast<uint8_t>(attack & 0xFF);
        const auto high = static_cast<uint8_t>(attack >> 8);
        data.insert(data.end(), swapped ? std::initializer_list<uint8_t>{high, low}
                                        : std::initializer_list<uint8_t>{low, high});
    }
    auto header = [&](const char* name, size_t size) {
        Bytes bytes(32, 0);
        std::memcpy(bytes.data(), name, std::strlen(name));
        bytes[16] = swapped ? 1 : 0;
        const uint32_t fields[2] = {10100, static_cast<uint32_t>(size)};
        for (size_t f = 0; f < 2; ++f) {
            for (size_t i = 0; i < 4; ++i)
                bytes[24 + 4 * f + i] = static_cast<uint8_t>(fields[f] >> (8 * (swapped ? 3 - i : i)));
        }
        return bytes;
    };
    // An unrelated section first, and the data before the format.
    Bytes chunk = header("Other", 3);
    chunk.insert(chunk.end(), {1, 2, 3});
    for (const auto& [name, payload] :
         {std::pair{"D_CurrentScene", data}, std::pair{"F_CurrentScene", format}}) {
        const Bytes head = header(name, payload.size());
        chunk.insert(chunk.end(), head.begin(), head.end());
        chunk.insert(chunk.end(), payload.begin(), payload.end());
    }
    return chunk;
}

TEST(DeviceEmulator, LoadsBulkWritesOfScenesWrittenByHand)
{
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "big-endian" : "little-endian");
        DeviceEmulator device;
        const Bytes chunk = handWrittenScene(swapped);
        accept(device, *sysex::bulkDump(1, chunk));
        for (uint16_t channel = 0; channel < 6; ++channel)
            EXPECT_EQ(10 + channel, device.value(param::ChSendMixBus1Level, channel));
        EXPECT_EQ(60, device.value(param::FxCompAttack, 0));
        EXPECT_EQ(80, device.value(param::FxCompAttack, 2));
        EXPECT_EQ(283, device.value(param::FxCompAttack, 3));
        EXPECT_EQ(103, device.value(param::ChSendMixBus2Level, 0)) << "a parameter the chunk does not name";
        // The same chunk under the other name is not a morphing table.
        EXPECT_FALSE(device.handleMessage(*sysex::bulkDump(2, chunk)).accepted);
    }
}

TEST(DeviceEmulator, TakesBackItsOwnDumps)
{
    DeviceEmulator source;
    accept(source, hostChange(param::ChSendMixBus1Level, 2, 77));
    accept(source, hostChange(param::MorphCompAttack, 10, 99));
    accept(source, hostChange(param::FxRevType, 0, 2));
    for (const auto& [request, address] :
         {std::pair{golden::host::kDumpRequest1, 1u}, std::pair{golden::host::kDumpRequest2, 2u}}) {
        const Bytes chunk = dumpedChunk(onlyReply(source, request), address);
        DeviceEmulator device;
        accept(device, *sysex::bulkDump(address, chunk));
        EXPECT_EQ(99, device.value(param::MorphCompAttack, 10));
        if (address == 1) {
            EXPECT_EQ(77, device.value(param::ChSendMixBus1Level, 2));
            EXPECT_EQ(21, device.value(param::FxRevTime, 0)) << "the plate's time";
        }
    }
}

TEST(DeviceEmulator, PanelChangesAreStoredAndReported)
{
    DeviceEmulator device;
    PanelChange change = device.turnKnob(param::ChSendMixBus1Level, 1, 0, 90);
    ASSERT_TRUE(change.ok) << change.error;
    EXPECT_EQ(messages::paramChange(param::ChSendMixBus1Level, 1, 90), change.message);
    EXPECT_EQ(90, device.value(param::ChSendMixBus1Level, 1));

    change = device.turnKnob(param::ChSendMixBus1Level, 1, 0, 500);
    ASSERT_TRUE(change.ok);
    EXPECT_EQ(127, change.stored);

    change = device.turnKnob(param::MorphSystemName, 1, 3, 'X');
    ASSERT_TRUE(change.ok);
    EXPECT_EQ(golden::kChanges[3].bytes, change.message);

    EXPECT_FALSE(device.turnKnob(300, 0, 0, 1).ok);
    EXPECT_FALSE(device.turnKnob(param::ChSendMixBus1Level, 6, 0, 1).ok);
    EXPECT_FALSE(device.turnKnob(param::ChSendMixBus1Level, 0xFFFF, 0, 1).ok);
}

TEST(DeviceEmulator, SampleRateSetsTheRateCode)
{
    DeviceEmulator device;
    EXPECT_EQ(1, device.value(param::SysFsCode, 0));
    const std::optional<Bytes> change = device.setSampleRate(96000);
    ASSERT_TRUE(change);
    EXPECT_EQ(messages::paramChange(param::SysFsCode, 0, 3), *change);
    EXPECT_FALSE(device.setSampleRate(96000)) << "the code did not change";
    EXPECT_FALSE(device.setSampleRate(32000)) << "a rate without a code keeps the code";
    EXPECT_EQ(32000u, device.sampleRate());
    EXPECT_EQ(3, device.value(param::SysFsCode, 0));
}

Bytes validSceneDump()
{
    DeviceEmulator device;
    return onlyReply(device, golden::host::kDumpRequest1);
}

TEST(DeviceEmulator, DropsMalformedMessagesAndKeepsWorking)
{
    const Bytes change = hostChange(param::ChSendMixBus1Level, 0, 10);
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
    Bytes badChecksum = validSceneDump();
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    Bytes countOff = validSceneDump();
    countOff[5] ^= 0x01;
    Bytes cutScene = handWrittenScene(false);
    cutScene.resize(cutScene.size() - 3);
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
        {"request of an unknown parameter", sysex::paramRequest(400, 0)},
        {"change of an unknown parameter", hostChange(400, 0, 1)},
        {"change of an element beyond the group", hostChange(param::ChSendMixBus1Level, 9, 1)},
        {"change of an array entry beyond the array",
         sysex::indexedParamChange(param::MorphSystemId, 0, 4, 1)},
        {"bulk dump with a bad checksum", badChecksum},
        {"bulk dump with a wrong byte count", countOff},
        {"bulk dump that is no chunk", *sysex::bulkDump(1, Bytes(64, 0x55))},
        {"bulk dump of a scene cut short", *sysex::bulkDump(1, cutScene)},
        {"bulk dump at an unknown address", *sysex::bulkDump(7, handWrittenScene(false))},
    };
    DeviceEmulator device;
    const std::optional<Bytes> before = device.memory().chunk(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageOutcome outcome = device.handleMessage(c.message);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_FALSE(outcome.note.empty());
        EXPECT_TRUE(outcome.replies.empty());
    }
    EXPECT_EQ(before, device.memory().chunk(3)) << "a dropped message changed the memory";
    EXPECT_FALSE(device.metersRunning());
    EXPECT_EQ(1u, device.handleMessage(golden::host::kVersionRequest).replies.size());
}

TEST(DeviceEmulator, SurvivesEveryTruncationOfEveryMessage)
{
    const std::vector<Bytes> messages = {golden::kChanges[0].bytes,    golden::kChanges[3].bytes,
                                         golden::host::kParamRequest,  golden::host::kVersionRequest,
                                         golden::host::kStoreRequest1, golden::host::kDumpRequest3,
                                         golden::host::kMeterStart,    golden::host::kEditorInfo,
                                         golden::host::kEffectAssign,  validSceneDump()};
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
    EXPECT_EQ(1u, device.handleMessage(golden::host::kVersionRequest).replies.size());
}

} // namespace
} // namespace lx62::device
