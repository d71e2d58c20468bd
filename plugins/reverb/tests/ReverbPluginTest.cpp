// The reverb plug-in's objects in process: the build's first program, the replay after a full
// run of parameters, the type written on linking, and the value texts with and without a link.
#include "plugins/reverb/plugin/ReverbPlugin.h"
#include "framework/core/effect/ZPluginCore.h"
#include "platform/com/ComObject.h"
#include "plugins/reverb/dsp/ReverbValues.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "plugins/reverb/plugin/ZSReverbEffect.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"
#include "protocol/PluginParamNames.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

// Records the parameters the DSP receives.
class RecordingCore : public ZPluginCore
{
public:
    explicit RecordingCore(ZEffect* effect) : ZPluginCore(effect) {}
    void setParameter(int32_t index, float) override { received.push_back(index); }
    std::vector<int32_t> received;
};

struct BuildCase
{
    const reverb::ReverbBuild* build;
};

class ReverbBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(ReverbBuildTest, ANewProcessorStartsOnTheBuildsProgramAControllerOnTheFirst)
{
    const reverb::ReverbBuild& build = *GetParam().build;
    ZKvpPluginFactory factory(build);
    std::unique_ptr<ZEffect> effect(factory.createEffect(nullptr));
    factory.createParameterStorage(effect.get(), 2);
    ZParameterStorageBase* storage = effect->getParameterStorage();
    ASSERT_NE(nullptr, storage);
    EXPECT_EQ(build.firstProgram, storage->getCurrentProgram());
    for (int32_t i = 0; i < reverb::kParameterCount; ++i) {
        EXPECT_FLOAT_EQ(reverb::kPrograms[build.firstProgram].values[i], storage->getPlain(i)) << i;
    }

    std::unique_ptr<ZParameterStorageBase> controllerSide(factory.createParameterStorage(nullptr, 2));
    EXPECT_EQ(0, controllerSide->getCurrentProgram());
    EXPECT_FLOAT_EQ(23.0f, controllerSide->getPlain(reverb::kReverbTime));
}

TEST_P(ReverbBuildTest, LinkingWritesTheTypeFirstEvenWhenTheDeviceHoldsIt)
{
    const reverb::ReverbBuild& build = *GetParam().build;
    ZSReverbStorage storage(build);
    EXPECT_EQ(build.effectNumber, storage.getEffectType());
    EXPECT_EQ(4, storage.getZoomIndex());
    EXPECT_TRUE(storage.isParameterBoxOpen());
    ComPtr<FakeParmlink> device = lx62::com::make<FakeParmlink>();
    device->poke(reverb::kFxRevType, 0, build.type);
    storage.setFallbackProvider(device.get());
    const std::vector<FakeParmlink::Write> writes = device->writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ((FakeParmlink::Write{reverb::kFxRevType, 0, build.type, true}), writes.front());
    storage.setFallbackProvider(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Builds, ReverbBuildTest,
                         ::testing::Values(BuildCase{&reverb::kRoomBuild}, BuildCase{&reverb::kPlateBuild},
                                           BuildCase{&reverb::kHallBuild}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                             return std::string(info.param.build->name + 8);
                         });

TEST(ReverbEffectTest, AFullRunReachesTheDspTwiceTheSecondTimeInOrder)
{
    ZKvpPluginFactory factory(reverb::kHallBuild);
    ZSReverbEffect effect(nullptr);
    auto* core = new RecordingCore(&effect);
    effect.installCore(core);
    factory.createParameterStorage(&effect, 2);
    core->received.clear();
    for (int32_t i = 0; i < reverb::kParameterCount; ++i) {
        effect.setParameter(i, 0.5f);
    }
    std::vector<int32_t> expected;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < reverb::kParameterCount; ++i) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(expected, core->received);

    // Out of order, no replay.
    core->received.clear();
    effect.setParameter(0, 0.1f);
    effect.setParameter(2, 0.1f);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), core->received);
}

TEST(ReverbStorageTest, TextsCarryTheirUnitOnceWithAndWithoutALink)
{
    ZKvpPluginFactory factory(reverb::kRoomBuild);
    std::unique_ptr<ZParameterStorageBase> owned(factory.createParameterStorage(nullptr, 2));
    auto* unlinked = static_cast<ZSReverbStorage*>(owned.get());
    char text[256] = {};
    char expected[256] = {};
    unlinked->valueToText(reverb::kMix, 127.0f, text, sizeof text - 1);
    ReverbValues::mixText(127.0f, expected);
    EXPECT_STREQ(expected, text);
    unlinked->valueToText(reverb::kInitialDelay, 10.0f, text, sizeof text - 1);
    ReverbValues::initialDelayText(10.0f, expected);
    EXPECT_STREQ(expected, text);

    ComPtr<FakeParmlink> device = lx62::com::make<FakeParmlink>();
    device->setText(66, 23, u"2.60");
    device->setText(75, 127, u"100");
    device->setText(74, 27, u"27");
    unlinked->setFallbackProvider(device.get());
    unlinked->valueToText(reverb::kReverbTime, 23.0f, text, sizeof text - 1);
    EXPECT_STREQ("2.60s", text);
    unlinked->valueToText(reverb::kMix, 127.0f, text, sizeof text - 1);
    EXPECT_STREQ("100%", text);
    unlinked->valueToText(reverb::kDecay, 27.0f, text, sizeof text - 1);
    EXPECT_STREQ("27", text);
    // A unit that does not fit whole is left off rather than cut.
    char small[5] = {};
    unlinked->valueToText(reverb::kReverbTime, 23.0f, small, sizeof small);
    EXPECT_STREQ("2.60", small);
    unlinked->setFallbackProvider(nullptr);
}

} // namespace

// The factory accessor a module supplies; these tests build their factories themselves.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kHallBuild);
}

// The mixer's effect panels name a device parameter as the plug-in does, from one table: it holds
// the reverb's names and the units its texts end in.
TEST(ReverbParameters, TheSharedNamesAreTheReverbsOwn)
{
    for (const ZDeviceIdMapEntry* e = reverb::kDeviceIdMap; e->index != kDeviceIdMapEnd; ++e) {
        const lx62::protocol::PluginParamName* named = lx62::protocol::pluginParamName(uint16_t(e->deviceId));
        ASSERT_NE(named, nullptr) << "device parameter " << e->deviceId;
        EXPECT_STREQ(named->name, reverb::kParameterDefs[e->index].name);
        const char* suffix = reverb::deviceTextSuffix(e->index);
        EXPECT_STREQ(named->unit, suffix != nullptr ? suffix : "") << named->name;
    }
}
