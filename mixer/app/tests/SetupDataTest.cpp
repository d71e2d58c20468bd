// The model hub: creating the component, the shared view settings, mix copies, effect status and
// the strip layout; with the saved mute states and the effect managers it owns.
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"
#include "testsupport/FakeParmlink.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

class Hub : public testing::Test
{
protected:
    Hub() : fake(lx62::com::make<FakeParmlink>())
    {
        fake->setTextPrefix(u"v");
        SetupData::setComponentFactory(
            [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
    }
    ~Hub() override { SetupData::setComponentFactory({}); }

    ComPtr<FakeParmlink> fake;
};

} // namespace

TEST_F(Hub, CreatesTheComponentAndItsModelObjects)
{
    const ULONG before = fake->references();
    {
        SetupData data(nullptr);
        EXPECT_TRUE(data.hasComponent());
        EXPECT_TRUE(fake->initialized());
        EXPECT_EQ(data.parmlink(), static_cast<ILXParmlink*>(fake.get()));
        EXPECT_NE(data.modelService(), nullptr);
        EXPECT_NE(data.muteSolo(), nullptr);
        EXPECT_NE(data.effectManager(), nullptr);
        EXPECT_NE(data.masterEffectManager(), nullptr);
        EXPECT_NE(data.sceneMemory(), nullptr);
        EXPECT_EQ(data.editorVersion(), QStringLiteral("2.1.1"));
        // The hub's two, and the scene memory's own model service.
        EXPECT_EQ(fake->references(), before + 3) << "one reference per interface kept";
    }
    EXPECT_EQ(fake->references(), before);
}

TEST_F(Hub, WithoutTheComponentOrItsServiceNoModelObjectsExist)
{
    SetupData::setComponentFactory([](REFIID, void** object) {
        *object = nullptr;
        return REGDB_E_CLASSNOTREG;
    });
    {
        SetupData data(nullptr);
        EXPECT_FALSE(data.hasComponent());
        EXPECT_EQ(data.parmlink(), nullptr);
        EXPECT_EQ(data.sceneMemory(), nullptr);
        data.setOutputChannel(1); // nothing to write to, nothing breaks
        EXPECT_FALSE(data.isPaired(0));
    }
    fake->setAnswersModelService(false);
    SetupData::setComponentFactory(
        [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
    SetupData data(nullptr);
    EXPECT_FALSE(data.hasComponent());
    EXPECT_EQ(data.modelService(), nullptr);
    EXPECT_EQ(data.muteSolo(), nullptr);
}

TEST_F(Hub, OutputChannelRoutesBothMetersAndRefusesAnythingButTwoMixes)
{
    SetupData data(nullptr);
    QSignalSpy changed(&data, &SetupData::outputChannelChanged);
    data.setOutputChannel(1);
    auto writes = fake->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].param, 36);
    EXPECT_EQ(writes[1].param, 35);
    EXPECT_EQ(writes[0].value, 1);
    EXPECT_EQ(writes[1].value, 1);
    EXPECT_TRUE(writes[0].send);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 1);

    fake->clearLog();
    for (const int wrong : {1, 2, 3, -1, 99}) {
        data.setOutputChannel(wrong);
    }
    EXPECT_TRUE(fake->writes().empty());
    EXPECT_EQ(data.outputChannel(), 1);
    data.setOutputChannel(0);
    EXPECT_EQ(data.outputChannel(), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Hub, ViewSettingsSignalChangesTheKnobModeEveryWriteAndIgnoreValuesOutOfRange)
{
    SetupData data(nullptr);
    QSignalSpy view(&data, &SetupData::viewTypeChanged);
    QSignalSpy rate(&data, &SetupData::samplingFrequencyChanged);
    QSignalSpy knob(&data, &SetupData::knobMouseControlChanged);
    data.setViewType(0);
    data.setViewType(2);
    data.setViewType(5);
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(data.viewType(), 2);
    data.setSampleRateIndex(3);
    data.setSampleRateIndex(3);
    data.setSampleRateIndex(6);
    EXPECT_EQ(rate.count(), 1);
    EXPECT_EQ(data.sampleRateIndex(), 3);
    data.setKnobMouseControl(1);
    data.setKnobMouseControl(1);
    data.setKnobMouseControl(2);
    EXPECT_EQ(knob.count(), 2) << "emitted also when unchanged";
    EXPECT_EQ(data.knobMouseControl(), 1);
}

TEST_F(Hub, BlindFollowsItsLock)
{
    SetupData data(nullptr);
    QSignalSpy blind(&data, &SetupData::blindEnabled);
    data.setBlind(true);
    EXPECT_TRUE(data.isBlind());
    data.setBlindLocked(true);
    data.setBlind(false);
    EXPECT_TRUE(data.isBlind());
    EXPECT_EQ(blind.count(), 1);
    data.setBlindLocked(false);
    data.setBlind(false);
    EXPECT_FALSE(data.isBlind());
    EXPECT_EQ(blind.count(), 2);
}

TEST_F(Hub, CopyingMixOneMakesMixTwoEqualAndLeavesMixOne)
{
    const std::vector<uint16_t> stripParams{9, 19, 7, 17, 15, 23, 12, 21};
    const std::vector<uint16_t> masterParams{28, 79, 32, 30};
    int32_t next = 1;
    for (const uint16_t p : stripParams) {
        for (uint16_t e = 0; e < 6; ++e) {
            fake->poke(p, e, next++);
        }
    }
    for (const uint16_t p : masterParams) {
        fake->poke(p, 0, next++);
    }
    SetupData data(nullptr);
    const uint8_t saved[16] = {1, 0, 1, 0, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    data.muteSolo()->setMuteStatus(saved);

    data.copyMix(0, 1);
    next = 1;
    for (const uint16_t p : stripParams) {
        for (uint16_t e = 0; e < 6; ++e) {
            EXPECT_EQ(fake->peek(p, e), next) << p << "/" << e;
            EXPECT_EQ(fake->peek(p + 1, e), next) << p + 1 << "/" << e;
            ++next;
        }
    }
    for (const uint16_t p : masterParams) {
        EXPECT_EQ(fake->peek(p, 0), next);
        EXPECT_EQ(fake->peek(p + 1, 0), next);
        ++next;
    }
    for (int strip = 0; strip < 8; ++strip) {
        EXPECT_EQ(data.muteSolo()->savedState(1, strip), data.muteSolo()->savedState(0, strip));
    }
    // Order: the strip parameters element by element, then the master ones.
    const auto writes = fake->writes();
    ASSERT_EQ(writes.size(), 8u * 6u + 4u);
    EXPECT_EQ(writes.front().param, 10);
    EXPECT_EQ(writes[6].param, 20);
    EXPECT_EQ(writes.back().param, 31);

    fake->clearLog();
    data.copyMix(0, 2);
    EXPECT_TRUE(fake->writes().empty()) << "a third mix does not exist";
}

TEST_F(Hub, HpfAllAndPairsUseTheInputChannels)
{
    SetupData data(nullptr);
    data.setHpfAll(7);
    for (uint16_t e = 0; e < 6; ++e) {
        EXPECT_EQ(fake->peek(4, e), 7);
    }
    EXPECT_EQ(fake->writes().size(), 6u);
    fake->poke(0, 2, 1);
    EXPECT_TRUE(data.isPaired(2));
    EXPECT_FALSE(data.isPaired(3));
    EXPECT_FALSE(data.isPaired(8)) << "the master reads element 0 but has no pair";
}

TEST_F(Hub, EffectTypeAndInsertStatus)
{
    SetupData data(nullptr);
    QSignalSpy types(&data, &SetupData::chFxTypeChanged);
    data.setChFxType(1, 3);
    EXPECT_EQ(data.chFxType(1), 2);
    EXPECT_EQ(data.chFxKind(1), 1);
    data.setChFxType(2, 0);
    EXPECT_EQ(data.chFxType(2), 0);
    EXPECT_EQ(data.chFxKind(2), 0);
    data.setChFxType(6, 3); // no such input channel
    EXPECT_EQ(types.count(), 2);
    EXPECT_EQ(data.chFxTypeStatus(), QByteArray::fromHex("000300000000"));

    const uint8_t points[6] = {1, 0, 1, 0, 0, 1};
    QSignalSpy inserts(&data, &SetupData::fxInsPointChanged);
    data.setFxInsPointStatus(points, false);
    EXPECT_EQ(data.fxInsPointStatus(), QByteArray::fromHex("010001000001"));
    EXPECT_EQ(inserts.count(), 6);
    data.setFxInsPointStatus(nullptr, true);
    EXPECT_EQ(data.fxInsPointStatus(), QByteArray(6, '\0'));

    const uint8_t kinds[6] = {0, 1, 2, 3, 4, 0};
    data.setChFxTypeStatus(kinds, false);
    EXPECT_EQ(data.chFxTypeStatus(), QByteArray::fromHex("000102030400"));
    QByteArray scene("x");
    data.appendChFxTypeStatus(scene);
    data.appendFxInsPointStatus(scene);
    EXPECT_EQ(scene.size(), 13);
    data.setChFxTypeStatus(nullptr, true);
    EXPECT_EQ(data.chFxTypeStatus(), QByteArray(6, '\0'));
}

TEST_F(Hub, GuitarTypeChangeGoesToTheFirstChannelWithTheAmpInserted)
{
    SetupData data(nullptr);
    fake->poke(176, 3, 1);
    fake->poke(175, 4, 1);
    data.slotChGtrFxTypeChanged(2);
    EXPECT_EQ(data.chFxType(3), 2);
    EXPECT_EQ(data.chFxKind(3), 1);
    EXPECT_EQ(data.chFxKind(4), 0);
}

TEST(StripLayout, FollowsTheMixerStrips)
{
    struct Row
    {
        int strip;
        int element;
        int input;
        const char* name;
        const char* paired;
        bool phase;
        bool hpf;
        int kind;
        int phantom; // -1 none
    };
    const Row rows[] = {
        {0, 0, 0, "ANLG 1", "ANLG1 + ANLG2", true, true, 0, 0},
        {3, 3, 3, "ANLG 4", "ANLG3 + ANLG4", true, true, 0, 1},
        {4, 4, 4, "ANLG 5", "ANLG5 + ANLG6", true, false, 1, -1},
        {7, 0, -1, "DAW", "DAW", false, false, -1, -1},
        {9, 0, -1, "MASTER", "MASTER", false, false, -1, -1},
        {10, 0, -1, "", "", false, false, -1, -1},
        {-1, 0, -1, "", "", false, false, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.strip);
        EXPECT_EQ(SetupData::elementOf(row.strip), row.element);
        EXPECT_EQ(SetupData::inputChannelOf(row.strip), row.input);
        EXPECT_EQ(SetupData::stripName(row.strip), QLatin1String(row.name));
        EXPECT_EQ(SetupData::channelName(row.strip, true), QLatin1String(row.paired));
        EXPECT_EQ(SetupData::hasPhaseSwitch(row.strip), row.phase);
        EXPECT_EQ(SetupData::hasHpfSwitch(row.strip), row.hpf);
        EXPECT_EQ(SetupData::inputKind(row.strip), row.kind);
        int group = -7;
        EXPECT_EQ(SetupData::phantomGroup(row.strip, &group), row.phantom >= 0);
        EXPECT_EQ(group, row.phantom >= 0 ? row.phantom : -7);
    }
}

TEST_F(Hub, SavedMuteStatesTravelInTheSceneForm)
{
    SetupData data(nullptr);
    MuteSolo& muteSolo = *data.muteSolo();
    EXPECT_EQ(muteSolo.muteStatus(), QByteArray(16, '\xFF'));
    QByteArray status = QByteArray::fromHex("0100ff01000000ff"
                                            "ffffffffffffffff");
    muteSolo.setMuteStatus(reinterpret_cast<const uint8_t*>(status.constData()));
    EXPECT_EQ(muteSolo.savedState(0, 0), 1);
    EXPECT_EQ(muteSolo.savedState(0, 2), -1);
    EXPECT_EQ(muteSolo.muteStatus(), status);
    QByteArray appended("ab");
    muteSolo.appendMuteStatus(appended);
    EXPECT_EQ(appended, QByteArray("ab") + status);
    muteSolo.setMuteStatus(nullptr);
    EXPECT_EQ(muteSolo.muteStatus(), status);
}

TEST_F(Hub, SceneRecallPutsBackSavedStatesOrFollowsTheSolos)
{
    SetupData data(nullptr);
    MuteSolo& muteSolo = *data.muteSolo();
    // Mix 1: no solo, the scene brought saved states; mix 2: strip 1 soloed.
    QByteArray status(16, '\xFF');
    status[0] = 0; // strip 0 of mix 1 was off
    status[3] = 1;
    muteSolo.setMuteStatus(reinterpret_cast<const uint8_t*>(status.constData()));
    muteSolo.setSoloMode(true);
    fake->poke(9, 0, 1);
    fake->poke(9, 3, 0);
    fake->poke(8, 1, 1); // ChSendMixBus2SoloOnf of element 1
    fake->poke(10, 1, 0);
    fake->poke(10, 2, 1);
    emit data.sceneMemory()->sceneRecall();

    EXPECT_EQ(fake->peek(9, 0), 0);
    EXPECT_EQ(fake->peek(9, 3), 1);
    EXPECT_EQ(fake->peek(10, 1), 1) << "the soloed strip is on";
    EXPECT_EQ(fake->peek(10, 2), 0) << "the others are off";
    EXPECT_EQ(muteSolo.savedState(0, 0), -1) << "restoring empties the saved states";
}

TEST_F(Hub, EffectManagerReadsTheInsertPatchesAndAssignsAtTheInsertPoint)
{
    SetupData data(nullptr);
    EffectManager& effects = *data.effectManager();
    for (const uint16_t patch : {5, 6, 175, 176}) {
        fake->poke(patch, 2, 1);
        EXPECT_TRUE(effects.isEffectInserted(2)) << patch;
        fake->poke(patch, 2, 0);
    }
    EXPECT_FALSE(effects.isEffectInserted(2));
    EXPECT_FALSE(effects.isEffectInserted(6));
    EXPECT_EQ(effects.effectWindow(0), nullptr);

    data.setChFxType(4, 2);
    effects.setInsertPoint(4, true);
    EXPECT_EQ(fake->calls().back(), "assign 1/4/1");

    QSignalSpy master(data.masterEffectManager(), &MasterEffectManager::effectEditValueChanged);
    data.masterEffectManager()->slotMasterEffectStateChanged(8, 2);
    EXPECT_EQ(data.masterEffectManager()->window(), nullptr) << "no window factory installed";
    data.masterEffectManager()->slotMasterEffectStateChanged(8, 1);
    ASSERT_EQ(master.count(), 1);
    EXPECT_EQ(master[0][1].toInt(), 1) << "closing reports the reverb edit closed";
}
