#include "server/model/EffectResources.h"
#include "protocol/ParamIds.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;
constexpr uint16_t kStrip = effectkind::ChannelStrip;
constexpr uint16_t kGuitar = effectkind::GuitarAmp;

class EffectResourcesTest : public testing::Test
{
protected:
    DefaultImageModel m;
    EffectResources effects{m.model};

    // Gives the channel's unit a recognisable block, morph system and morph row.
    void tag(uint16_t channel, int32_t drive)
    {
        const auto unit = static_cast<uint16_t>(effects.stripUnit(channel));
        m.model.store(param::FxCompDrive, unit, 0, drive);
        m.model.store(param::MorphSystemName, unit, 5, drive);
        m.model.store(param::MorphCompRatio, static_cast<uint16_t>(unit * 9 + 8), 0, drive);
    }
    void expectTag(uint16_t channel, int32_t drive)
    {
        const auto unit = static_cast<uint16_t>(effects.stripUnit(channel));
        EXPECT_EQ(m.value(param::FxCompDrive, unit), drive) << "channel " << channel;
        EXPECT_EQ(m.value(param::MorphSystemName, unit, 5), drive) << "channel " << channel;
        EXPECT_EQ(m.value(param::MorphCompRatio, static_cast<uint16_t>(unit * 9 + 8)), drive)
            << "channel " << channel;
    }
    int32_t prePatch(uint16_t channel) const { return m.value(param::ChFxInsPrePatch, channel); }
    int32_t postPatch(uint16_t channel) const { return m.value(param::ChFxInsPostPatch, channel); }
};

TEST(EffectResourceCode, MapsInternalResults)
{
    const std::pair<EffectResult, uint32_t> cases[] = {
        {EffectResult::Success, 0},
        {EffectResult::NotNow, 16},
        {EffectResult::NoInsert, 1},
        {EffectResult::NoResource, 256},
        {EffectResult::OtherEffectGuitar, 4096},
        {EffectResult::OtherEffectStrip, 4096},
        {EffectResult::PairedChannel, 1},
        {EffectResult::BadArgument, 1},
    };
    for (const auto& [result, code] : cases)
        EXPECT_EQ(checkEffectResourceCode(result), code);
}

TEST_F(EffectResourcesTest, NewMonoStripsTakeTheLowestMonoPosition)
{
    ASSERT_EQ(effects.assign(kStrip, 0, 0), EffectResult::Success);
    tag(0, 10);
    ASSERT_EQ(effects.assign(kStrip, 2, 0), EffectResult::Success);
    tag(2, 12);
    ASSERT_EQ(effects.assign(kStrip, 4, 0), EffectResult::Success);
    tag(4, 14);
    EXPECT_EQ(prePatch(4), 1);
    EXPECT_EQ(prePatch(2), 2);
    EXPECT_EQ(prePatch(0), 3);
    expectTag(0, 10);
    expectTag(2, 12);
    expectTag(4, 14);
    EXPECT_EQ(m.value(param::FxStereoLinkOnf, 0), 0);

    EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, 1)), 0u);
    ASSERT_EQ(effects.assign(kStrip, 1, 1), EffectResult::Success);
    EXPECT_EQ(postPatch(1), 1);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, 3)), 256u);
    EXPECT_EQ(effects.assign(kStrip, 3, 0), EffectResult::NoResource);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, 1)), 16u) << "already there";
}

TEST_F(EffectResourcesTest, AStereoPairGoesBeforeTheMonoUnits)
{
    ASSERT_EQ(effects.assign(kStrip, 0, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(kStrip, 2, 1), EffectResult::Success);
    tag(0, 10);
    tag(2, 12);
    ASSERT_EQ(prePatch(0), 2);
    ASSERT_EQ(postPatch(2), 1);
    m.set(param::ChPairOnf, 4, 1);
    m.model.takeChangedBlocks();

    ASSERT_EQ(effects.assign(kStrip, 5, 0), EffectResult::Success);
    EXPECT_EQ(prePatch(4), 1);
    EXPECT_EQ(prePatch(5), 2);
    EXPECT_EQ(m.value(param::FxStereoLinkOnf, 0), 1);
    EXPECT_EQ(m.value(param::FxStereoLinkOnf, 1), 1);
    EXPECT_EQ(postPatch(2), 3);
    EXPECT_EQ(prePatch(0), 4);
    expectTag(0, 10);
    expectTag(2, 12);
    EXPECT_TRUE(m.model.pendingFlag(param::ChFxInsPrePatch, 0));
    EXPECT_TRUE(m.model.pendingFlag(param::ChFxInsPostPatch, 2));
    EXPECT_TRUE(m.model.pendingFlag(param::FxCompDrive, 3));
    EXPECT_EQ(effects.changedBlocks(), 0x1u | 0x200u);

    // Releasing the pair moves the mono units back down and frees units 2 and 3.
    ASSERT_EQ(effects.release(kStrip, 4), EffectResult::Success);
    EXPECT_EQ(prePatch(4), 0);
    EXPECT_EQ(prePatch(5), 0);
    EXPECT_EQ(postPatch(2), 1);
    EXPECT_EQ(prePatch(0), 2);
    expectTag(0, 10);
    expectTag(2, 12);
    for (uint16_t unit : {2, 3}) {
        EXPECT_EQ(m.value(param::FxCompDrive, unit), 100);
        EXPECT_EQ(m.value(param::FxCompAttack, unit), 184);
    }
    EXPECT_EQ(effects.release(kStrip, 4), EffectResult::NoInsert);
}

TEST_F(EffectResourcesTest, MonoReleaseMovesLaterUnitsDown)
{
    for (uint16_t channel : {0, 1, 2})
        ASSERT_EQ(effects.assign(kStrip, channel, 0), EffectResult::Success);
    tag(0, 10);
    tag(1, 11);
    tag(2, 12);
    ASSERT_EQ(prePatch(1), 2);
    ASSERT_EQ(effects.release(kStrip, 1), EffectResult::Success);
    EXPECT_EQ(prePatch(1), 0);
    EXPECT_EQ(prePatch(2), 1);
    EXPECT_EQ(prePatch(0), 2);
    expectTag(0, 10);
    expectTag(2, 12);
}

TEST_F(EffectResourcesTest, MovingTheInsertPointKeepsUnitAndSettings)
{
    ASSERT_EQ(effects.assign(kStrip, 2, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(kStrip, 4, 0), EffectResult::Success);
    tag(2, 22);
    const int unit = effects.stripUnit(2);
    ASSERT_EQ(effects.assign(kStrip, 2, 1), EffectResult::Success);
    EXPECT_EQ(effects.stripUnit(2), unit);
    EXPECT_EQ(prePatch(2), 0);
    EXPECT_EQ(postPatch(2), unit + 1);
    expectTag(2, 22);
    EXPECT_EQ(effects.assign(kStrip, 2, 1), EffectResult::NotNow);

    // A pair moves both channels.
    DefaultImageModel paired;
    EffectResources pairEffects(paired.model);
    paired.set(param::ChPairOnf, 0, 1);
    ASSERT_EQ(pairEffects.assign(kStrip, 1, 0), EffectResult::Success);
    ASSERT_EQ(pairEffects.assign(kStrip, 0, 1), EffectResult::Success);
    EXPECT_EQ(paired.value(param::ChFxInsPostPatch, 0), 1);
    EXPECT_EQ(paired.value(param::ChFxInsPostPatch, 1), 2);
    EXPECT_EQ(paired.value(param::ChFxInsPrePatch, 1), 0);
}

TEST_F(EffectResourcesTest, TheGuitarAmpCostsTwoUnits)
{
    ASSERT_EQ(effects.assign(kGuitar, 3, 0), EffectResult::Success);
    EXPECT_EQ(m.value(param::ChGtrFxInsPrePatch, 3), 1);
    ASSERT_EQ(effects.assign(kStrip, 1, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(kStrip, 4, 0), EffectResult::Success);
    // Two free units remain: a mono strip needs three while the guitar amp is in.
    EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, 0)), 256u);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, 3)), 4096u);
    EXPECT_EQ(effects.assign(kStrip, 3, 0), EffectResult::OtherEffectGuitar);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 5)), 256u) << "one guitar unit";
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 1)), 256u);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 3)), 16u);
}

TEST_F(EffectResourcesTest, GuitarAmpChecks)
{
    m.set(param::ChPairOnf, 2, 1);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 3)), 1u) << "paired channel";
    ASSERT_EQ(effects.assign(kStrip, 0, 0), EffectResult::Success);
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 0)), 4096u) << "strip on the channel";
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 4)), 0u);
    ASSERT_EQ(effects.assign(kStrip, 2, 0), EffectResult::Success); // the pair takes two units
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 0)), 4096u) << "one free unit, strip here";
    EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, 4)), 256u);
    EXPECT_EQ(checkEffectResourceCode(effects.check(2, 4)), 1u) << "unknown kind";
    EXPECT_EQ(effects.assign(2, 4, 0), EffectResult::BadArgument);
    EXPECT_EQ(effects.assign(kStrip, 6, 0), EffectResult::BadArgument);
    EXPECT_EQ(effects.release(kGuitar, 4), EffectResult::NoInsert);
}

TEST_F(EffectResourcesTest, GuitarAmpAssignResetsItsUnitAndMovesItsPatch)
{
    m.set(param::GtrFxType, 0, 2);
    m.set(param::GtrFxLeadBass, 0, 3);
    m.model.takeChangedBlocks();
    ASSERT_EQ(effects.assign(kGuitar, 5, 1), EffectResult::Success);
    EXPECT_EQ(m.value(param::GtrFxType), 0);
    EXPECT_EQ(m.value(param::GtrFxLeadBass), 66);
    EXPECT_EQ(m.value(param::ChGtrFxInsPostPatch, 5), 1);
    EXPECT_TRUE(m.model.pendingFlag(param::GtrFxLeadBass, 0));
    EXPECT_TRUE(m.model.pendingFlag(param::ChGtrFxInsPostPatch, 5));
    EXPECT_EQ(effects.changedBlocks(), 0x1u | 0x4000u);

    m.set(param::GtrFxCleanBass, 0, 9);
    ASSERT_EQ(effects.assign(kGuitar, 5, 0), EffectResult::Success);
    EXPECT_EQ(m.value(param::ChGtrFxInsPrePatch, 5), 1);
    EXPECT_EQ(m.value(param::ChGtrFxInsPostPatch, 5), 0);
    EXPECT_EQ(m.value(param::GtrFxCleanBass), 9) << "moving keeps the settings";
    EXPECT_EQ(effects.assign(kGuitar, 5, 0), EffectResult::NotNow);

    ASSERT_EQ(effects.release(kGuitar, 5), EffectResult::Success);
    EXPECT_EQ(m.value(param::ChGtrFxInsPrePatch, 5), 0);
    EXPECT_EQ(m.value(param::GtrFxCleanBass), 61);
}

TEST_F(EffectResourcesTest, HighSampleRatesRefuseEveryEffect)
{
    m.model.store(param::SysFsCode, 0, 0, 4);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        EXPECT_EQ(checkEffectResourceCode(effects.check(kStrip, channel)), 16u);
        EXPECT_EQ(checkEffectResourceCode(effects.check(kGuitar, channel)), 16u);
    }
    EXPECT_EQ(effects.assign(kStrip, 0, 0), EffectResult::NotNow);
}

TEST_F(EffectResourcesTest, InconsistentPatchesDoNotBreakTheUnitTable)
{
    // Patches written directly (device reports, chunks) may name one unit twice or a unit and a gap.
    m.model.store(param::ChFxInsPrePatch, 0, 0, 3);
    m.model.store(param::ChFxInsPrePatch, 1, 0, 3);
    m.model.store(param::ChFxInsPostPatch, 2, 0, 1);
    ASSERT_EQ(effects.assign(kStrip, 4, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(kStrip, 5, 0), EffectResult::Success);
    effects.releaseAll();
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        EXPECT_EQ(prePatch(channel), 0);
        EXPECT_EQ(postPatch(channel), 0);
    }
}

} // namespace
} // namespace lx62::server
