#include "server/model/DependentRules.h"
#include "server/model/EffectResources.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;

int32_t interpolated(uint16_t rowParam, int lowRow, int highRow, double fraction, const DefaultImageModel& m)
{
    const double low = m.value(rowParam, static_cast<uint16_t>(lowRow));
    const double high = m.value(rowParam, static_cast<uint16_t>(highRow));
    return static_cast<int32_t>(std::trunc(low + (high - low) * fraction));
}

TEST(MorphRule, InterpolatesBetweenNeighbouringRows)
{
    struct Case
    {
        int32_t position;
        int lowRow;
        int highRow;
        double fraction;
    };
    const Case cases[] = {{0, 0, 1, 0.0},       {7, 0, 1, 7.0 / 15},    {15, 1, 2, 0.0},
                          {64, 4, 5, 4.0 / 15}, {119, 7, 8, 14.0 / 15}, {120, 8, 8, 0.0}};
    for (uint16_t unit : {0, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << " position " << c.position);
            DefaultImageModel m;
            m.model.takeChangedBlocks();
            ASSERT_EQ(m.set(param::FxMorphValue, unit, c.position, writeflag::Force), ModelResult::Ok);
            for (size_t column = 0; column < kMorphParamCount; ++column) {
                const auto rowParam = static_cast<uint16_t>(kFirstMorphRowParam + column);
                EXPECT_EQ(m.value(kMorphControlledParams[column], unit),
                          interpolated(rowParam, unit * 9 + c.lowRow, unit * 9 + c.highRow, c.fraction, m));
                EXPECT_TRUE(m.model.pendingFlag(kMorphControlledParams[column], unit));
            }
            EXPECT_EQ(m.model.takeChangedBlocks(), 0x200u);
        }
    }
}

TEST(MorphRule, KnownPositionsOfTheDefaultRows)
{
    DefaultImageModel m;
    m.set(param::FxMorphValue, 1, 7);
    EXPECT_EQ(m.value(param::FxCompAttack, 1), 175);
    EXPECT_EQ(m.value(param::FxCompRelease, 1), 164);
    m.set(param::FxMorphValue, 1, 120);
    EXPECT_EQ(m.value(param::FxCompAttack, 1), 95);
    m.set(param::FxMorphValue, 1, 15);
    EXPECT_EQ(m.value(param::FxCompAttack, 1), 165);
    EXPECT_EQ(m.value(param::FxCompAttack, 0), 184) << "other units keep their position";
}

TEST(PairRule, CopiesTheEvenChannelAndKeepsTheOddOnesOwnSettings)
{
    DefaultImageModel m;
    m.set(param::ChHpfOnf, 2, 1);
    m.set(param::ChHpfFreq, 2, 4);
    m.set(param::ChSendMixBus1SoloOnf, 2, 1);
    m.set(param::ChSendFxBusLevel, 2, 40);
    m.set(param::ChSendMixBus1Level, 2, 20);
    m.set(param::ChSendMixBus2Level, 2, 21);
    m.set(param::ChPhaseOnf, 3, 1);
    m.set(param::ChSendMixBus1Pan, 3, -7);
    m.set(param::ChSendMixBus2Pan, 3, 9);
    m.set(param::ChFaderLinkOnf, 3, 0); // also clears channel 2's link
    m.set(param::ChFaderLinkOnf, 2, 1); // and sets both again
    m.model.store(param::ChFaderLinkOnf, 3, 0, 0);
    m.model.takeChangedBlocks();

    ASSERT_EQ(m.set(param::ChPairOnf, 3, 1), ModelResult::Ok);
    EXPECT_EQ(m.value(param::ChPairOnf, 2), 1);
    EXPECT_EQ(m.value(param::ChPairOnf, 3), 1);
    EXPECT_EQ(m.value(param::ChHpfOnf, 3), 1);
    EXPECT_EQ(m.value(param::ChHpfFreq, 3), 4);
    EXPECT_EQ(m.value(param::ChSendMixBus1SoloOnf, 3), 1);
    EXPECT_EQ(m.value(param::ChSendFxBusLevel, 3), 40);
    EXPECT_EQ(m.value(param::ChFaderLinkOnf, 3), 1);
    EXPECT_EQ(m.value(param::ChPhaseOnf, 3), 1);
    EXPECT_EQ(m.value(param::ChSendMixBus1Pan, 3), -7);
    EXPECT_EQ(m.value(param::ChSendMixBus2Pan, 3), 9);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 3), 103) << "channel 3's fader link was off";
    EXPECT_EQ(m.value(param::ChSendMixBus2Level, 3), 103);
    for (uint16_t id :
         {param::ChPairOnf, param::ChHpfFreq, param::ChSendMixBus1SoloOnf, param::ChSendFxBusLevel})
        EXPECT_TRUE(m.model.pendingFlag(id, 3)) << kParamTable[id].name;
    EXPECT_EQ(m.model.takeChangedBlocks() & 0xFF, 0xFFu);

    ASSERT_EQ(m.set(param::ChPairOnf, 2, 0), ModelResult::Ok);
    EXPECT_EQ(m.value(param::ChPairOnf, 3), 0);
    EXPECT_EQ(m.value(param::ChHpfFreq, 3), 4) << "unpairing clears the flags only";
}

TEST(PairRule, CopiesLevelsWhenTheOddChannelsFaderLinkIsOn)
{
    DefaultImageModel m;
    m.set(param::ChSendMixBus1Level, 2, 20);
    m.set(param::ChSendMixBus2Level, 2, 21);
    m.set(param::ChPairOnf, 2, 1);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 3), 20);
    EXPECT_EQ(m.value(param::ChSendMixBus2Level, 3), 21);
}

TEST(PairRule, PairingMakesOneStereoStripFromTheEvenChannelsStrip)
{
    DefaultImageModel m;
    EffectResources effects(m.model);
    ASSERT_EQ(effects.assign(effectkind::ChannelStrip, 1, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(effectkind::ChannelStrip, 0, 1), EffectResult::Success);
    const int unit0 = effects.stripUnit(0);
    m.model.store(param::FxCompDrive, static_cast<uint16_t>(unit0), 0, 42);
    m.model.store(param::MorphCompRatio, static_cast<uint16_t>(unit0 * 9 + 4), 0, 99);
    const FxUnitContents channel0 = effects.unitContents(static_cast<uint16_t>(unit0));

    ASSERT_EQ(m.set(param::ChPairOnf, 0, 1), ModelResult::Ok);
    EXPECT_EQ(m.value(param::ChFxInsPostPatch, 0), 1);
    EXPECT_EQ(m.value(param::ChFxInsPostPatch, 1), 2);
    EXPECT_EQ(m.value(param::ChFxInsPrePatch, 0), 0);
    EXPECT_EQ(m.value(param::ChFxInsPrePatch, 1), 0) << "channel 1's own mono strip is gone";
    for (uint16_t unit : {0, 1}) {
        EXPECT_EQ(m.value(param::FxStereoLinkOnf, unit), 1);
        EXPECT_EQ(m.value(param::FxCompDrive, unit), 42);
        EXPECT_EQ(m.value(param::MorphCompRatio, unit * 9 + 4), 99);
        EXPECT_EQ(effects.unitContents(unit).morphRows, channel0.morphRows);
    }
    EXPECT_EQ(effects.stripUnit(2), -1);
    EXPECT_EQ(m.value(param::FxCompDrive, 2), 100) << "freed units are reset";

    ASSERT_EQ(m.set(param::ChPairOnf, 1, 0), ModelResult::Ok);
    EXPECT_NE(effects.stripUnit(0), -1);
    EXPECT_NE(effects.stripUnit(1), -1);
    for (uint16_t channel : {0, 1}) {
        const auto unit = static_cast<uint16_t>(effects.stripUnit(channel));
        EXPECT_EQ(effects.stripInsertPoint(channel), 1);
        EXPECT_EQ(m.value(param::FxStereoLinkOnf, unit), 0);
        EXPECT_EQ(m.value(param::FxCompDrive, unit), 42) << "each mono strip keeps the pair's settings";
    }
}

TEST(PairRule, PairingReleasesTheGuitarAmp)
{
    DefaultImageModel m;
    EffectResources effects(m.model);
    ASSERT_EQ(effects.assign(effectkind::GuitarAmp, 5, 1), EffectResult::Success);
    m.set(param::ChPairOnf, 4, 1);
    EXPECT_EQ(m.value(param::ChGtrFxInsPostPatch, 5), 0);
}

TEST(FaderLinkRule, SetsBothChannelsAndCopiesLevelsOfAPair)
{
    DefaultImageModel m;
    m.set(param::ChFaderLinkOnf, 4, 0);
    EXPECT_EQ(m.value(param::ChFaderLinkOnf, 5), 0);
    m.set(param::ChPairOnf, 4, 1);
    m.set(param::ChSendMixBus1Level, 5, 11); // no fader link: channel 5 alone
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 4), 103);
    m.model.takeChangedBlocks();
    m.set(param::ChFaderLinkOnf, 5, 1);
    EXPECT_EQ(m.value(param::ChFaderLinkOnf, 4), 1);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 4), 11);
    EXPECT_TRUE(m.model.pendingFlag(param::ChFaderLinkOnf, 4));
    EXPECT_TRUE(m.model.pendingFlag(param::ChSendMixBus1Level, 4));
    EXPECT_TRUE(m.model.pendingFlag(param::ChSendMixBus2Level, 5));
}

TEST(ReverbTypeRule, LoadsTheTypesPresetOnce)
{
    DefaultImageModel m;
    m.set(param::FxRevBal, 0, 60);
    m.model.takeChangedBlocks();
    ASSERT_EQ(m.set(param::FxRevType, 0, 1), ModelResult::Ok);
    const std::pair<uint16_t, int32_t> room[] = {{param::FxRevTime, 6},      {param::FxRevDiff, 8},
                                                 {param::FxRevIniDly, 2},    {param::FxRevHpf, 6},
                                                 {param::FxRevLpf, 47},      {param::FxRevRoomSize, 15},
                                                 {param::FxRevHighRatio, 7}, {param::FxRevLowRatio, 11},
                                                 {param::FxRevDecay, 15},    {param::FxRevLowFreq, 32}};
    for (const auto& [id, value] : room) {
        EXPECT_EQ(m.value(id), value) << kParamTable[id].name;
        EXPECT_TRUE(m.model.pendingFlag(id, 0)) << kParamTable[id].name;
    }
    EXPECT_EQ(m.value(param::FxRevBal), 60);
    EXPECT_EQ(m.model.takeChangedBlocks(), 0x400u);

    m.set(param::FxRevTime, 0, 40);
    m.model.pendingFlag(param::FxRevTime, 0);
    EXPECT_EQ(m.set(param::FxRevType, 0, 1), ModelResult::Unchanged);
    EXPECT_EQ(m.set(param::FxRevType, 0, 1, writeflag::Force), ModelResult::Ok);
    EXPECT_EQ(m.value(param::FxRevTime), 40) << "the same type loads nothing";
    EXPECT_FALSE(m.model.pendingFlag(param::FxRevTime, 0));

    m.set(param::FxRevType, 0, 2);
    EXPECT_EQ(m.value(param::FxRevDecay), 5);
    m.set(param::FxRevType, 0, 0);
    for (uint16_t id = param::FxRevTime; id <= param::FxRevLowFreq; ++id) {
        if (id != param::FxRevBal) {
            EXPECT_EQ(m.value(id), kParamTable[id].defaultValue) << "hall is the defaults";
        }
    }
}

TEST(AmpTypeRule, ResetsTheNewModelOnly)
{
    DefaultImageModel m;
    m.set(param::GtrFxCrunchBass, 0, 3);
    m.set(param::GtrFxLeadBass, 0, 4);
    ASSERT_EQ(m.set(param::GtrFxType, 0, 2), ModelResult::Ok);
    EXPECT_EQ(m.value(param::GtrFxLeadBass), 66);
    EXPECT_TRUE(m.model.pendingFlag(param::GtrFxLeadHidMaxOut, 0));
    EXPECT_EQ(m.value(param::GtrFxCrunchBass), 3);
    m.set(param::GtrFxLeadBass, 0, 4);
    m.set(param::GtrFxType, 0, 2, writeflag::Force);
    EXPECT_EQ(m.value(param::GtrFxLeadBass), 4);
}

TEST(SoloSummaryRule, FollowsEverySolo)
{
    DefaultImageModel m;
    m.set(param::ChSendMixBus2SoloOnf, 5, 1);
    EXPECT_EQ(m.value(param::SysSoloOnf), 1);
    EXPECT_TRUE(m.model.pendingFlag(param::SysSoloOnf, 0));
    m.set(param::DawSendMixBus1SoloOnf, 0, 1);
    m.set(param::ChSendMixBus2SoloOnf, 5, 0);
    EXPECT_EQ(m.value(param::SysSoloOnf), 1);
    m.set(param::DawSendMixBus1SoloOnf, 0, 0);
    EXPECT_EQ(m.value(param::SysSoloOnf), 0);
    // A direct write is replaced by the summary.
    m.model.takeChangedBlocks();
    m.set(param::SysSoloOnf, 0, 1);
    EXPECT_EQ(m.value(param::SysSoloOnf), 0);
    EXPECT_EQ(m.model.takeChangedBlocks(), 0x10000u);
}

TEST(SampleRateRule, HighRatesReleaseEveryEffect)
{
    DefaultImageModel m;
    EffectResources effects(m.model);
    m.set(param::ChPairOnf, 0, 1);
    ASSERT_EQ(effects.assign(effectkind::ChannelStrip, 0, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(effectkind::GuitarAmp, 4, 0), EffectResult::Success);
    m.set(param::SysFsCode, 0, 3);
    EXPECT_EQ(effects.stripUnit(1), 1);
    m.model.takeChangedBlocks();

    ASSERT_EQ(m.set(param::SysFsCode, 0, 5), ModelResult::Ok);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        for (uint16_t id : {param::ChFxInsPrePatch, param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch,
                            param::ChGtrFxInsPostPatch})
            EXPECT_EQ(m.value(id, channel), 0) << kParamTable[id].name << " " << channel;
    }
    EXPECT_TRUE(m.model.pendingFlag(param::ChFxInsPrePatch, 1));
    EXPECT_TRUE(m.model.pendingFlag(param::ChGtrFxInsPrePatch, 4));
    EXPECT_EQ(m.model.takeChangedBlocks(), 0x10000u | 0x1u | 0x200u | 0x4000u);
    EXPECT_EQ(effects.check(effectkind::ChannelStrip, 1), EffectResult::NotNow);
}

} // namespace
} // namespace lx62::server
