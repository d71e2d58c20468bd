// The device's memory as the device keeps it: factory settings, ranges, stereo partners, the
// settings one parameter drives in others, the DSP effects, and chunks written by hand.
#include "standins/device/DeviceMemory.h"
#include "standins/device/DeviceChunk.h"

#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace lx62::device {
namespace {

namespace param = protocol::param;
using protocol::kDefaultMorphRows;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStrip = DeviceEffects::kChannelStrip;
constexpr uint8_t kGuitar = DeviceEffects::kGuitarAmp;
constexpr uint8_t kPre = DeviceEffects::kPre;
constexpr uint8_t kPost = DeviceEffects::kPost;

int32_t value(const DeviceMemory& memory, uint16_t id, uint16_t element, uint16_t index = 0)
{
    return memory.read(id, element, index).value_or(-99999);
}

void store(DeviceMemory& memory, uint16_t id, uint16_t element, int32_t v, uint16_t index = 0)
{
    ASSERT_EQ(StoreResult::Stored, memory.store(id, element, index, v, false));
}

// Pre and post patch of every channel, as "pre/post".
std::vector<std::string> patches(const DeviceMemory& memory)
{
    std::vector<std::string> result;
    for (uint16_t channel = 0; channel < 6; ++channel)
        result.push_back(std::to_string(value(memory, param::ChFxInsPrePatch, channel)) + "/" +
                         std::to_string(value(memory, param::ChFxInsPostPatch, channel)));
    return result;
}

std::string morphName(const DeviceMemory& memory, uint16_t unit)
{
    std::string name;
    for (uint16_t i = 0; i < 256 && value(memory, param::MorphSystemName, unit, i) != 0; ++i)
        name.push_back(static_cast<char>(value(memory, param::MorphSystemName, unit, i)));
    return name;
}

TEST(DeviceMemory, StartsWithTheFactorySettings)
{
    DeviceMemory memory;
    for (uint16_t unit = 0; unit < 4; ++unit) {
        EXPECT_EQ(184, value(memory, param::FxCompAttack, unit)) << "morph row 0, not the default 57";
        EXPECT_EQ(159, value(memory, param::FxCompRelease, unit));
        EXPECT_EQ(100, value(memory, param::FxCompDrive, unit));
        EXPECT_EQ("01 Basic", morphName(memory, unit));
        EXPECT_EQ('0', value(memory, param::MorphSystemId, unit, 0));
        EXPECT_EQ('1', value(memory, param::MorphSystemId, unit, 3));
    }
    EXPECT_EQ(95, value(memory, param::MorphCompAttack, 9 * 3 + 8)) << "row 8 of unit 3";
    EXPECT_EQ(103, value(memory, param::ChSendMixBus1Level, 5));
    EXPECT_EQ(1, value(memory, param::ChFaderLinkOnf, 0));
    EXPECT_EQ(23, value(memory, param::FxRevTime, 0));
}

TEST(DeviceMemory, KeepsValuesInRange)
{
    DeviceMemory memory;
    int32_t stored = 0;
    EXPECT_EQ(StoreResult::Stored, memory.store(param::FxCompAttack, 0, 0, 400, false, &stored));
    EXPECT_EQ(283, stored);
    store(memory, param::ChSendMixBus1Pan, 0, -100);
    EXPECT_EQ(-16, value(memory, param::ChSendMixBus1Pan, 0));
    // The name's bytes run to 255 but read back signed.
    store(memory, param::MorphSystemName, 2, 200, 7);
    EXPECT_EQ(-56, value(memory, param::MorphSystemName, 2, 7));
    EXPECT_EQ(0xC8, memory.image().bytes()[364 + 2 * 260 + 4 + 7]);

    EXPECT_EQ(StoreResult::BadParameter, memory.store(177, 0, 0, 1, false));
    EXPECT_EQ(StoreResult::BadElement, memory.store(param::ChSendMixBus1Level, 6, 0, 1, false));
    EXPECT_EQ(StoreResult::BadElement, memory.store(param::FxRevTime, 1, 0, 1, false));
    EXPECT_EQ(StoreResult::BadIndex, memory.store(param::MorphSystemId, 0, 4, 1, false));
    EXPECT_FALSE(memory.read(param::ChSendMixBus1Level, 6));
}

TEST(DeviceMemory, StereoPartnersFollowEachOther)
{
    DeviceMemory memory;
    // Channel 2 paired with its fader link off: the levels stay its own.
    store(memory, param::ChPairOnf, 2, 1);
    store(memory, param::ChFaderLinkOnf, 2, 0);
    store(memory, param::ChSendMixBus1Level, 2, 40);
    EXPECT_EQ(103, value(memory, param::ChSendMixBus1Level, 3));
    store(memory, param::ChHpfFreq, 3, 4);
    EXPECT_EQ(4, value(memory, param::ChHpfFreq, 2));
    store(memory, param::ChSendMixBus1Pan, 2, -5);
    EXPECT_EQ(0, value(memory, param::ChSendMixBus1Pan, 3)) << "pans are each channel's own";
    store(memory, param::ChFaderLinkOnf, 2, 1);
    store(memory, param::ChSendMixBus1Level, 2, 41);
    EXPECT_EQ(41, value(memory, param::ChSendMixBus1Level, 3));

    // Morph row 12 belongs to unit 1; with unit 1 linked, row 3 (unit 0) follows.
    store(memory, param::FxStereoLinkOnf, 1, 1);
    store(memory, param::MorphCompRatio, 12, 33);
    EXPECT_EQ(33, value(memory, param::MorphCompRatio, 3));
    store(memory, param::FxCompDrive, 1, 150);
    EXPECT_EQ(150, value(memory, param::FxCompDrive, 0));
    EXPECT_EQ(100, value(memory, param::FxCompDrive, 2));
    // Every element at once takes no partner rule and stores everywhere.
    store(memory, param::FxCompDrive, protocol::kAllElements, 7);
    for (uint16_t unit = 0; unit < 4; ++unit)
        EXPECT_EQ(7, value(memory, param::FxCompDrive, unit));
}

TEST(DeviceMemory, PairingCopiesTheEvenChannelButWhatStaysOwn)
{
    for (const bool oddFaderLink : {false, true}) {
        SCOPED_TRACE(oddFaderLink ? "fader link on" : "fader link off");
        DeviceMemory memory;
        store(memory, param::ChFaderLinkOnf, 3, oddFaderLink ? 1 : 0);
        store(memory, param::ChFaderLinkOnf, 2, 1); // the rule sets both
        store(memory, param::ChFaderLinkOnf, 3, oddFaderLink ? 1 : 0);
        store(memory, param::ChSendMixBus1Level, 2, 20);
        store(memory, param::ChSendMixBus2Level, 2, 21);
        store(memory, param::ChHpfOnf, 2, 1);
        store(memory, param::ChPhaseOnf, 3, 1);
        store(memory, param::ChSendMixBus2Pan, 3, 9);
        store(memory, param::ChPairOnf, 3, 1);
        EXPECT_EQ(1, value(memory, param::ChPairOnf, 2));
        EXPECT_EQ(1, value(memory, param::ChHpfOnf, 3));
        EXPECT_EQ(1, value(memory, param::ChPhaseOnf, 3));
        EXPECT_EQ(9, value(memory, param::ChSendMixBus2Pan, 3));
        EXPECT_EQ(oddFaderLink ? 20 : 103, value(memory, param::ChSendMixBus1Level, 3));
        EXPECT_EQ(oddFaderLink ? 21 : 103, value(memory, param::ChSendMixBus2Level, 3));
        store(memory, param::ChPairOnf, 2, 0);
        EXPECT_EQ(0, value(memory, param::ChPairOnf, 3));
    }
}

TEST(DeviceMemory, MorphPositionInterpolatesTheUnitsRows)
{
    DeviceMemory memory;
    store(memory, param::FxMorphValue, 1, 120);
    EXPECT_EQ(kDefaultMorphRows[8][0], value(memory, param::FxCompAttack, 1));
    EXPECT_EQ(kDefaultMorphRows[8][16], value(memory, param::FxEqPeqGain, 1));
    store(memory, param::FxMorphValue, 1, 7);
    for (size_t column = 0; column < protocol::kMorphParamCount; ++column) {
        const int32_t low = kDefaultMorphRows[0][column];
        const int32_t high = kDefaultMorphRows[1][column];
        EXPECT_EQ(static_cast<int32_t>(low + (high - low) * (7 / 15.0)),
                  value(memory, protocol::kMorphControlledParams[column], 1))
            << column;
    }
    EXPECT_EQ(184, value(memory, param::FxCompAttack, 0)) << "other units stay";
    // Forced, the same position computes again after the rows changed.
    store(memory, param::MorphCompAttack, 9, 60);
    store(memory, param::MorphCompAttack, 10, 60);
    store(memory, param::FxMorphValue, 1, 7);
    EXPECT_NE(60, value(memory, param::FxCompAttack, 1));
    ASSERT_EQ(StoreResult::Stored, memory.store(param::FxMorphValue, 1, 0, 7, true));
    EXPECT_EQ(60, value(memory, param::FxCompAttack, 1));
}

TEST(DeviceMemory, TypesLoadTheirSettingsOnlyWhenTheyChange)
{
    DeviceMemory memory;
    store(memory, param::FxRevType, 0, 1);
    EXPECT_EQ(6, value(memory, param::FxRevTime, 0));
    EXPECT_EQ(15, value(memory, param::FxRevRoomSize, 0));
    store(memory, param::FxRevTime, 0, 40);
    store(memory, param::FxRevType, 0, 1);
    EXPECT_EQ(40, value(memory, param::FxRevTime, 0));
    store(memory, param::FxRevBal, 0, 60);
    store(memory, param::FxRevType, 0, 2);
    EXPECT_EQ(21, value(memory, param::FxRevTime, 0));
    EXPECT_EQ(60, value(memory, param::FxRevBal, 0)) << "the balance is not the type's";

    store(memory, param::GtrFxLeadBass, 0, 1);
    store(memory, param::GtrFxCleanBass, 0, 1);
    store(memory, param::GtrFxType, 0, 2);
    EXPECT_EQ(66, value(memory, param::GtrFxLeadBass, 0));
    EXPECT_EQ(1, value(memory, param::GtrFxCleanBass, 0)) << "other models keep theirs";
}

TEST(DeviceMemory, SoloFlagsMakeTheSummary)
{
    DeviceMemory memory;
    store(memory, param::SysSoloOnf, 0, 1);
    EXPECT_EQ(0, value(memory, param::SysSoloOnf, 0)) << "the summary replaces a direct write";
    store(memory, param::ChSendMixBus2SoloOnf, 4, 1);
    EXPECT_EQ(1, value(memory, param::SysSoloOnf, 0));
    store(memory, param::DawSendMixBus1SoloOnf, 0, 1);
    store(memory, param::ChSendMixBus2SoloOnf, 4, 0);
    EXPECT_EQ(1, value(memory, param::SysSoloOnf, 0));
    store(memory, param::DawSendMixBus1SoloOnf, 0, 0);
    EXPECT_EQ(0, value(memory, param::SysSoloOnf, 0));
}

TEST(DeviceMemory, MonoStripsTakeTheFirstMonoUnitAndKeepTheirSettings)
{
    DeviceMemory memory;
    const uint16_t channels[] = {0, 2, 4};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, channels[i], kPre));
        // The new strip is at unit 0: mark its settings.
        store(memory, param::FxCompDrive, 0, static_cast<int32_t>(10 + i));
        store(memory, param::MorphSystemName, 0, 'a' + static_cast<int32_t>(i), 0);
    }
    EXPECT_EQ((std::vector<std::string>{"3/0", "0/0", "2/0", "0/0", "1/0", "0/0"}), patches(memory));
    EXPECT_EQ(12, value(memory, param::FxCompDrive, 0));
    EXPECT_EQ(11, value(memory, param::FxCompDrive, 1));
    EXPECT_EQ(10, value(memory, param::FxCompDrive, 2));
    EXPECT_EQ("b1 Basic", morphName(memory, 1)) << "the morph system moves with its unit";
    // A fourth fits (and goes first), a fifth does not.
    EXPECT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 1, kPost));
    EXPECT_EQ((std::vector<std::string>{"4/0", "0/1", "3/0", "0/0", "2/0", "0/0"}), patches(memory));
    EXPECT_EQ(EffectResult::NoResource, memory.assignEffect(kStrip, 3, kPre));
    EXPECT_EQ(EffectResult::NotNow, memory.assignEffect(kStrip, 1, kPost));
    EXPECT_EQ(EffectResult::BadArgument, memory.assignEffect(2, 1, kPost));
    EXPECT_EQ(EffectResult::BadArgument, memory.assignEffect(kStrip, 6, kPost));
    EXPECT_EQ(EffectResult::BadArgument, memory.assignEffect(kStrip, 0, 2));

    // Moving channel 2 to post keeps its unit and settings.
    EXPECT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 2, kPost));
    EXPECT_EQ("0/3", patches(memory)[2]);
    EXPECT_EQ(11, value(memory, param::FxCompDrive, 2));
    // Releasing channel 4 (unit 1) moves the units above it down and frees the last.
    EXPECT_EQ(EffectResult::Done, memory.releaseEffect(kStrip, 4));
    EXPECT_EQ((std::vector<std::string>{"3/0", "0/1", "0/2", "0/0", "0/0", "0/0"}), patches(memory));
    EXPECT_EQ(11, value(memory, param::FxCompDrive, 1));
    EXPECT_EQ(10, value(memory, param::FxCompDrive, 2));
    EXPECT_EQ(100, value(memory, param::FxCompDrive, 3)) << "the freed unit is reset";
    EXPECT_EQ(EffectResult::NoInsert, memory.releaseEffect(kStrip, 4));
}

TEST(DeviceMemory, AStereoPairTakesTheFirstUnitsAndPushesMonoUnitsUp)
{
    DeviceMemory memory;
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 0, kPre));
    store(memory, param::FxCompDrive, 0, 10);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 1, kPre));
    store(memory, param::FxCompDrive, 0, 11);
    store(memory, param::ChPairOnf, 4, 1);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 4, kPost));
    EXPECT_EQ((std::vector<std::string>{"4/0", "3/0", "0/0", "0/0", "0/1", "0/2"}), patches(memory));
    EXPECT_EQ(1, value(memory, param::FxStereoLinkOnf, 0));
    EXPECT_EQ(1, value(memory, param::FxStereoLinkOnf, 1));
    EXPECT_EQ(0, value(memory, param::FxStereoLinkOnf, 2));
    EXPECT_EQ(11, value(memory, param::FxCompDrive, 2));
    EXPECT_EQ(10, value(memory, param::FxCompDrive, 3));

    // Released, the pair's units go and the mono units come back down.
    ASSERT_EQ(EffectResult::Done, memory.releaseEffect(kStrip, 5));
    EXPECT_EQ((std::vector<std::string>{"2/0", "1/0", "0/0", "0/0", "0/0", "0/0"}), patches(memory));
    EXPECT_EQ(11, value(memory, param::FxCompDrive, 0));
    EXPECT_EQ(10, value(memory, param::FxCompDrive, 1));
}

TEST(DeviceMemory, TheGuitarAmpTakesTwoUnitsOfDsp)
{
    DeviceMemory memory;
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kGuitar, 3, kPre));
    EXPECT_EQ(1, value(memory, param::ChGtrFxInsPrePatch, 3));
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 4, kPre));
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 5, kPre));
    // Two units free, but the amp needs the DSP of two.
    EXPECT_EQ(EffectResult::NoResource, memory.assignEffect(kStrip, 0, kPre));
    EXPECT_EQ(EffectResult::OtherEffectGuitar, memory.assignEffect(kStrip, 3, kPre));
    EXPECT_EQ(EffectResult::NoResource, memory.assignEffect(kGuitar, 0, kPre)) << "one guitar unit";
    EXPECT_EQ(EffectResult::NotNow, memory.assignEffect(kGuitar, 3, kPre));

    store(memory, param::GtrFxCleanBass, 0, 5);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kGuitar, 3, kPost));
    EXPECT_EQ(0, value(memory, param::ChGtrFxInsPrePatch, 3));
    EXPECT_EQ(1, value(memory, param::ChGtrFxInsPostPatch, 3));
    EXPECT_EQ(5, value(memory, param::GtrFxCleanBass, 0)) << "moving keeps the settings";
    ASSERT_EQ(EffectResult::Done, memory.releaseEffect(kGuitar, 3));
    EXPECT_EQ(61, value(memory, param::GtrFxCleanBass, 0));

    store(memory, param::ChPairOnf, 0, 1);
    EXPECT_EQ(EffectResult::PairedChannel, memory.assignEffect(kGuitar, 1, kPre));
    EXPECT_EQ(EffectResult::OtherEffectStrip, memory.assignEffect(kGuitar, 4, kPre));
}

TEST(DeviceMemory, PairingTurnsAStripIntoAStereoStripAndBack)
{
    DeviceMemory memory;
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 1, kPre));
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 0, kPost));
    store(memory, param::FxCompDrive, 0, 42); // channel 0's unit
    store(memory, param::ChPairOnf, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"0/1", "0/2", "0/0", "0/0", "0/0", "0/0"}), patches(memory));
    for (uint16_t unit : {0, 1}) {
        EXPECT_EQ(42, value(memory, param::FxCompDrive, unit)) << unit;
        EXPECT_EQ(1, value(memory, param::FxStereoLinkOnf, unit)) << unit;
    }
    store(memory, param::ChPairOnf, 1, 0);
    EXPECT_EQ((std::vector<std::string>{"0/2", "0/1", "0/0", "0/0", "0/0", "0/0"}), patches(memory));
    for (uint16_t unit : {0, 1}) {
        EXPECT_EQ(42, value(memory, param::FxCompDrive, unit)) << unit;
        EXPECT_EQ(0, value(memory, param::FxStereoLinkOnf, unit)) << unit;
    }
}

TEST(DeviceMemory, UnpairingKeepsTheOtherPairFirst)
{
    // Two stereo strips: channels 0/1 on units 0/1, channels 4/5 on units 2/3.
    DeviceMemory memory;
    store(memory, param::ChPairOnf, 0, 1);
    store(memory, param::ChPairOnf, 4, 1);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 0, kPre));
    store(memory, param::FxCompDrive, 0, 20);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 5, kPre));
    EXPECT_EQ((std::vector<std::string>{"1/0", "2/0", "0/0", "0/0", "3/0", "4/0"}), patches(memory));
    EXPECT_EQ(20, value(memory, param::FxCompDrive, 1)) << "the pair's units are linked";

    // Channel 0 goes mono while channel 1 still holds unit 1: the pair 4/5 must still come first
    // and stay side by side, the two mono units after it.
    store(memory, param::ChPairOnf, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"4/0", "3/0", "0/0", "0/0", "1/0", "2/0"}), patches(memory));
    EXPECT_EQ(1, value(memory, param::FxStereoLinkOnf, 0));
    EXPECT_EQ(1, value(memory, param::FxStereoLinkOnf, 1));
    for (uint16_t unit : {2, 3}) {
        EXPECT_EQ(20, value(memory, param::FxCompDrive, unit)) << unit;
        EXPECT_EQ(0, value(memory, param::FxStereoLinkOnf, unit)) << unit;
    }
}

TEST(DeviceMemory, HighSampleRatesTakeEveryEffectOut)
{
    DeviceMemory memory;
    store(memory, param::ChPairOnf, 2, 1);
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kStrip, 2, kPre));
    ASSERT_EQ(EffectResult::Done, memory.assignEffect(kGuitar, 5, kPre));
    store(memory, param::SysFsCode, 0, 5);
    EXPECT_EQ(std::vector<std::string>(6, "0/0"), patches(memory));
    EXPECT_EQ(0, value(memory, param::ChGtrFxInsPrePatch, 5));
    EXPECT_EQ(EffectResult::NotNow, memory.assignEffect(kStrip, 0, kPre));
    EXPECT_EQ(EffectResult::NotNow, memory.assignEffect(kGuitar, 0, kPre));
}

// A chunk of sections written by hand: each {name, version, payload}.
Bytes sections(std::initializer_list<std::tuple<const char*, uint32_t, Bytes>> list)
{
    Bytes chunk;
    for (const auto& [name, version, payload] : list) {
        Bytes header(32, 0);
        std::memcpy(header.data(), name, std::strlen(name));
        for (size_t i = 0; i < 4; ++i) {
            header[24 + i] = static_cast<uint8_t>(version >> (8 * i));
            header[28 + i] = static_cast<uint8_t>(payload.size() >> (8 * i));
        }
        chunk.insert(chunk.end(), header.begin(), header.end());
        chunk.insert(chunk.end(), payload.begin(), payload.end());
    }
    return chunk;
}

TEST(DeviceChunk, ReadsOlderChunksAndRefusesBrokenOnes)
{
    // Older chunks name ids only: [2] ChSendMixBus1Level, FxCompAttack (2 bytes each).
    const Bytes older = sections({{"F_CurrentScene", 10000, {0x80, 0x01, 0x00, 0x02, 0x00, 0x0C, 0x00, 0x2D}},
                                  {"D_CurrentScene", 10000, {50, 51, 0x3C, 0x00, 0x3D, 0x00}}});
    DeviceMemory memory;
    ASSERT_TRUE(memory.load(1, older));
    EXPECT_EQ(50, value(memory, param::ChSendMixBus1Level, 0));
    EXPECT_EQ(51, value(memory, param::ChSendMixBus1Level, 1));
    EXPECT_EQ(60, value(memory, param::FxCompAttack, 0));
    EXPECT_EQ(61, value(memory, param::FxCompAttack, 1));

    const Bytes format = {0x00, 0x0C, 0x01, 0x01};
    const Bytes data = {9};
    const struct
    {
        const char* name;
        Bytes chunk;
    } broken[] = {
        {"END_CHUNK first",
         sections(
             {{"END_CHUNK", 10100, {}}, {"F_CurrentScene", 10100, format}, {"D_CurrentScene", 10100, data}})},
        {"no data section", sections({{"F_CurrentScene", 10100, format}})},
        {"unknown marker",
         sections({{"F_CurrentScene", 10100, {0x80, 0x02, 0x00, 0x01}}, {"D_CurrentScene", 10100, data}})},
        {"width 3", sections({{"F_CurrentScene", 10100, {0x00, 0x0C, 0x01, 0x03}},
                              {"D_CurrentScene", 10100, {1, 2, 3}}})},
        {"data running out",
         sections({{"F_CurrentScene", 10100, {0x00, 0x2D, 0x01, 0x02}}, {"D_CurrentScene", 10100, {1}}})},
        {"unknown id in an older chunk",
         sections({{"F_CurrentScene", 10000, {0x00, 0xC8}}, {"D_CurrentScene", 10000, {}}})},
        {"a value after one the data runs out for",
         sections({{"F_CurrentScene", 10100, {0x00, 0x0C, 0x01, 0x01, 0x00, 0x2D, 0x01, 0x02}},
                   {"D_CurrentScene", 10100, {9, 1}}})},
    };
    for (const auto& c : broken) {
        DeviceMemory fresh;
        const DeviceImage::Bytes before = fresh.image().bytes();
        EXPECT_FALSE(fresh.load(1, c.chunk)) << c.name;
        EXPECT_EQ(before, fresh.image().bytes()) << c.name << ": a refused chunk changed the memory";
    }
}

TEST(DeviceChunk, SizesFollowTheLists)
{
    const DeviceImage image;
    EXPECT_EQ(3008u, chunk::write(image, "CurrentScene", protocol::kCurrentSceneList).size());
    EXPECT_EQ(2712u, chunk::write(image, "CurrentScene", protocol::kChannelFxList).size());
    EXPECT_EQ(2056u, chunk::write(image, "MorphingTable", protocol::kMorphingTableList).size());
    // Every byte of the image the table addresses, once.
    size_t addressed = 0;
    for (const protocol::ParamDescriptor& d : protocol::kParamTable)
        addressed += size_t{d.width} * d.arrayCount() * protocol::elementCount(d);
    const Bytes all = chunk::write(image, "All", allParameterList());
    const size_t format = all[28] | (all[29] << 8);
    EXPECT_EQ(all.size(), 64 + format + addressed);
}

} // namespace
} // namespace lx62::device
