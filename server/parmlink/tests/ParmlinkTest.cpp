#include "protocol/ParamIds.h"
#include "server/parmlink/tests/ParmlinkTestSupport.h"

#include "platform/com/TaskMemory.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExCodec.h"
#include "protocol/SysExMessages.h"
#include "server/link/BulkWriter.h"
#include "server/model/DefaultImage.h"
#include "server/model/EffectResources.h"
#include "server/model/MemoryModel.h"
#include "server/model/SceneChunk.h"
#include "standins/device/DeviceMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

using namespace lx62::server;
using namespace lx62::protocol;
using namespace lx62::server::test;
using lx62::com::ComPtr;
using lx62::device::StoreResult;

namespace {

// Connected to the fake device.
class ConnectedParmlink : public ParmlinkFixture
{
protected:
    void SetUp() override
    {
        ParmlinkFixture::SetUp();
        ASSERT_EQ(S_OK, link->connect());
    }
};

// A chunk's bytes, owned.
Bytes takeChunk(uint8_t* chunk, uint32_t size)
{
    const lx62::com::TaskMemory<uint8_t> owned(chunk);
    return Bytes(chunk, chunk + size);
}

// The parameter ids in the format section of a chunk written by the server.
std::vector<uint16_t> formatIds(const Bytes& chunk)
{
    std::vector<uint16_t> ids;
    const uint32_t size = chunk[28] | chunk[29] << 8 | chunk[30] << 16 | uint32_t{chunk[31]} << 24;
    for (size_t at = 32; at + 4 <= 32 + size;) {
        const uint16_t first = static_cast<uint16_t>(chunk[at] << 8 | chunk[at + 1]);
        const uint16_t word = static_cast<uint16_t>(chunk[at + 2] << 8 | chunk[at + 3]);
        if (first == 0x8001) {
            at += 4;
            continue;
        }
        ids.push_back(first);
        at += (word & 0x4000) ? 6 : 4;
    }
    return ids;
}

// The chunk behind a foreign section of `foreign` bytes, which readers pass over.
Bytes behindForeignSection(const Bytes& chunk, size_t foreign)
{
    Bytes joined(SceneChunk::kHeaderSize + foreign + chunk.size());
    uint8_t* out = joined.data();
    std::memset(out, 0, SceneChunk::kHeaderSize);
    std::memcpy(out, "Foreign", 7);
    out[28] = static_cast<uint8_t>(foreign);
    out[29] = static_cast<uint8_t>(foreign >> 8);
    out[30] = static_cast<uint8_t>(foreign >> 16);
    std::memset(out + SceneChunk::kHeaderSize, 0xEE, foreign);
    std::memcpy(out + SceneChunk::kHeaderSize + foreign, chunk.data(), chunk.size());
    return joined;
}

bool contains(const std::vector<uint16_t>& ids, uint16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TEST_F(ConnectedParmlink, LinkedUnitsAreWrittenTogetherAndSentOnce)
{
    ASSERT_EQ(S_OK, link->setValue(param::FxStereoLinkOnf, 0, 1, 0, 0, false));
    ASSERT_EQ(1, value(param::FxStereoLinkOnf, 1)) << "the link is mirrored to the partner unit";
    const ComPtr<RecordingMemObserver> unit0 = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> unit1 = make<RecordingMemObserver>();
    ASSERT_EQ(S_OK, link->addMemObserver(param::FxCompAttack, 0, unit0.get()));
    ASSERT_EQ(S_OK, link->addMemObserver(param::FxCompAttack, 1, unit1.get()));

    ASSERT_EQ(S_OK, link->setValue(param::FxCompAttack, 0, 100, 0, 0, true));
    EXPECT_EQ(100, value(param::FxCompAttack, 0));
    EXPECT_EQ(100, value(param::FxCompAttack, 1));
    ASSERT_EQ(1u, unit0->calls.size());
    ASSERT_EQ(1u, unit1->calls.size());
    EXPECT_EQ(100, unit1->calls.calls()[0].value);

    const auto changes = paramChanges(sentMessages());
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(param::FxCompAttack, changes[0].paramId);
    EXPECT_EQ(0, changes[0].element);
    EXPECT_EQ(100, changes[0].value);
    link->removeMemObserver(param::FxCompAttack, 0, unit0.get());
    link->removeMemObserver(param::FxCompAttack, 1, unit1.get());
}

TEST_F(ConnectedParmlink, TheDeviceGetsWhatTheImageStored)
{
    struct Case
    {
        const char* name;
        uint16_t param;
        uint16_t element;
        int32_t value;
        uint16_t flags;
        HRESULT result;
        bool sent;
        int32_t sentValue;
        uint16_t sentFlags; // as the device reads the sub byte: 0 or Force
    };
    const Case cases[] = {
        {"above the range", param::FxCompAttack, 2, 400, 0, S_OK, true, 283, 0},
        {"below the range", param::ChSendMixBus1Pan, 1, -40, 0, S_OK, true, -16, 0},
        {"relative", param::ChSendMixBus1Level, 4, 10, parmlinkflag::Relative, S_OK, true, 113, 0},
        {"relative and forced", param::ChSendMixBus2Level, 4, -3,
         parmlinkflag::Relative | parmlinkflag::Force, S_OK, true, 100, parmlinkflag::Force},
        {"a bad element", param::ChSendMixBus1Level, 6, 50, 0, E_FAIL, false, 0, 0},
        {"a bad index", param::MorphSystemId, 0, 1, 0, E_FAIL, false, 0, 0},
        {"an unknown id", 177, 0, 1, 0, E_FAIL, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = paramChanges(sentMessages()).size();
        const uint16_t index = c.param == param::MorphSystemId ? 4 : 0;
        EXPECT_EQ(c.result, link->setValue(c.param, c.element, c.value, index, c.flags, true));
        const auto changes = paramChanges(sentMessages());
        ASSERT_EQ(before + (c.sent ? 1 : 0), changes.size());
        if (!c.sent)
            continue;
        EXPECT_EQ(c.sentValue, value(c.param, c.element));
        EXPECT_EQ(c.param, changes.back().paramId);
        EXPECT_EQ(c.element, changes.back().element);
        EXPECT_EQ(c.sentValue, changes.back().value);
        EXPECT_EQ(c.sentFlags, changes.back().flags);
    }
}

TEST_F(ConnectedParmlink, ModifiedFlagFollowsSceneEdits)
{
    EXPECT_EQ(S_FALSE, link->isModified());
    ASSERT_EQ(S_OK, link->setValue(param::SysFsCode, 0, 2, 0, 0, false));
    EXPECT_EQ(S_FALSE, link->isModified()) << "the sample rate is not part of a scene";
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 50, 0, 0, false));
    EXPECT_EQ(S_OK, link->isModified());
    EXPECT_EQ(S_OK, link->clearModified());
    EXPECT_EQ(S_FALSE, link->isModified());

    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 50, 0, 0, false));
    EXPECT_EQ(S_FALSE, link->isModified()) << "an equal value changes nothing";
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 60, 0, 0, false));
    ASSERT_EQ(S_OK, link->setValueAllElements(param::ChSendMixBus2Level, 103, false));
    EXPECT_EQ(S_OK, link->isModified()) << "a write that changes nothing keeps unsaved edits marked";
    ASSERT_EQ(S_OK, link->setValuePair(param::ChSendMixBus1Level, 0, 60, false));
    EXPECT_EQ(S_OK, link->isModified());

    ASSERT_EQ(S_OK, service->queueCommand(ModelCommand::StoreRequest2, nullptr, 0, false));
    EXPECT_EQ(S_OK, link->isModified());
    ASSERT_EQ(S_OK, service->queueCommand(ModelCommand::StoreRequest1, nullptr, 0, false));
    EXPECT_EQ(S_FALSE, link->isModified());
}

TEST_F(ParmlinkFixture, ChunksHaveTheirSizeAndLists)
{
    struct Case
    {
        const char* name;
        std::function<HRESULT(uint8_t**, uint32_t*)> get;
        uint32_t size;
    };
    const Case cases[] = {
        {"current scene", [&](uint8_t** c, uint32_t* s) { return link->getCurrentScene(c, s, false); }, 3008},
        {"current scene without master",
         [&](uint8_t** c, uint32_t* s) { return link->getCurrentScene(c, s, true); }, 2993},
        {"channel and effects", [&](uint8_t** c, uint32_t* s) { return link->getChannelFxScene(c, s); },
         2712},
        {"morphing table", [&](uint8_t** c, uint32_t* s) { return link->getMorphingTable(c, s); }, 2056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* chunk = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(S_OK, c.get(&chunk, &size));
        ASSERT_NE(nullptr, chunk);
        EXPECT_EQ(c.size, size);
        takeChunk(chunk, size);
        EXPECT_EQ(E_POINTER, c.get(nullptr, &size));
        EXPECT_EQ(E_POINTER, c.get(&chunk, nullptr));
    }

    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(S_OK, link->getCurrentScene(&chunk, &size, true));
    const std::vector<uint16_t> ids = formatIds(takeChunk(chunk, size));
    EXPECT_FALSE(contains(ids, param::MasterMixBus1Level));
    EXPECT_FALSE(contains(ids, param::MasterMixBus2Level));
    EXPECT_FALSE(contains(ids, param::MasterMixBus1Bal));
    EXPECT_TRUE(contains(ids, param::MasterMixBus2Bal));
    EXPECT_TRUE(contains(ids, param::MasterMixBus2Onf));
}

TEST(ParmlinkBeforeInitialize, OnlyTheDescriptorOperationsWork)
{
    const ComPtr<ILXParmlink> link = make<Parmlink>();
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t isSigned = 0;
    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(E_FAIL, link->getValue(12, 0, &value, 0));
    EXPECT_EQ(E_FAIL, link->setValue(12, 0, 1, 0, 0, false));
    EXPECT_EQ(E_FAIL, link->getCurrentScene(&chunk, &size, false));
    EXPECT_EQ(E_FAIL, link->checkEffectResource(0, 0));
    EXPECT_EQ(E_FAIL, link->connect());
    EXPECT_EQ(S_OK, link->getRange(15, &minimum, &maximum, &isSigned));
    EXPECT_EQ(-16, minimum);
    EXPECT_EQ(16, maximum);
    EXPECT_EQ(1, isSigned);
    EXPECT_EQ(S_OK, link->getDefault(45, &value, &isSigned, 0));
    EXPECT_EQ(57, value);
    EXPECT_EQ(0, isSigned);
    EXPECT_EQ(E_FAIL, link->getRange(177, &minimum, &maximum, &isSigned));
    EXPECT_EQ(E_POINTER, link->getRange(12, nullptr, &maximum, &isSigned));
    EXPECT_EQ(E_POINTER, link->getDefault(12, &value, nullptr, 0));
    EXPECT_EQ(E_NOTIMPL, link->reserved());
    IModelService* service = nullptr;
    EXPECT_EQ(E_NOINTERFACE, link->QueryInterface(IID_IModelService, reinterpret_cast<void**>(&service)));
    EXPECT_EQ(nullptr, service);
}

TEST_F(ParmlinkFixture, ObserverRegistrationResults)
{
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> stranger = make<RecordingMemObserver>();
    EXPECT_EQ(E_FAIL, link->removeMemObserver(12, 0, observer.get())) << "a key never added";
    ASSERT_EQ(S_OK, link->addMemObserver(12, 0, observer.get()));
    EXPECT_EQ(2u, observer->references());
    EXPECT_EQ(S_OK, link->removeMemObserver(12, 0, stranger.get())) << "a known key, an observer not listed";
    EXPECT_EQ(E_POINTER, link->addMemObserver(12, 0, nullptr));

    ASSERT_EQ(S_OK, link->addMemObserver(12, 0, observer.get()));
    ASSERT_EQ(S_OK, link->setValue(12, 0, 91, 0, 0, false));
    EXPECT_EQ(2u, observer->calls.size()) << "listed twice, notified twice";
    ASSERT_EQ(S_OK, link->removeMemObserver(12, 0, observer.get()));
    EXPECT_EQ(2u, observer->references());
    ASSERT_EQ(S_OK, link->setValue(12, 0, 92, 0, 0, false));
    EXPECT_EQ(3u, observer->calls.size());
    ASSERT_EQ(S_OK, link->removeMemObserver(12, 0, observer.get()));
    EXPECT_EQ(1u, observer->references());
    EXPECT_EQ(S_OK, link->removeMemObserver(12, 0, observer.get())) << "the emptied list stays";
}

TEST_F(ParmlinkFixture, ObserversGetTheValueAndItsDisplayText)
{
    const ComPtr<RecordingMemObserver> level = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> time = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> name = make<RecordingMemObserver>();
    link->addMemObserver(param::ChSendMixBus1Level, 3, level.get());
    link->addMemObserver(param::FxRevTime, 0, time.get());
    link->addMemObserver(param::MorphSystemName, 2, name.get());

    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 3, 91, 0, 0, false));
    ASSERT_EQ(S_OK, link->setValue(param::FxRevRoomSize, 0, 28, 0, 0, false));
    const char16_t newName[] = u"Vox";
    for (uint16_t i = 0; i < 4; ++i)
        ASSERT_EQ(S_OK, link->setValue(param::MorphSystemName, 2, newName[i], i, 0, false));

    ASSERT_EQ(1u, level->calls.size());
    EXPECT_EQ(u"-3.00", level->calls.calls()[0].text);
    ASSERT_EQ(1u, time->calls.size()) << "the reverb time's text follows the room size";
    EXPECT_EQ(23, time->calls.calls()[0].value);
    EXPECT_EQ(u"2.42", time->calls.calls()[0].text);
    ASSERT_FALSE(name->calls.calls().empty());
    EXPECT_EQ(u"Vox", name->calls.calls().back().text);

    lx62::com::TaskMemory<char16_t> text;
    ASSERT_EQ(S_OK, link->valueToText(param::ChSendMixBus1Level, 0, 0, text.put()));
    EXPECT_EQ(u"-\u221E", std::u16string(text.get()));
    EXPECT_EQ(E_FAIL, link->valueToText(param::FxCompAttack, 0, 300, text.put()));
    EXPECT_FALSE(text);
    EXPECT_EQ(E_POINTER, link->valueToText(param::FxCompAttack, 0, 100, nullptr));
    int32_t value = 0;
    ASSERT_EQ(S_OK, link->textToValue(param::ChHpfFreq, 0, u"1.2k", &value));
    EXPECT_EQ(4, value);
    EXPECT_EQ(E_FAIL, link->textToValue(param::FxCompKnee, 0, u"Loud", &value));
    EXPECT_EQ(E_POINTER, link->textToValue(param::ChHpfFreq, 0, u"80", nullptr));

    link->removeMemObserver(param::ChSendMixBus1Level, 3, level.get());
    link->removeMemObserver(param::FxRevTime, 0, time.get());
    link->removeMemObserver(param::MorphSystemName, 2, name.get());
}

TEST_F(ParmlinkFixture, AnObserverMayChangeTheListsWhileNotified)
{
    const ComPtr<RecordingMemObserver> first = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> second = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> later = make<RecordingMemObserver>();
    first->reaction = [&](uint16_t, uint16_t) {
        link->removeMemObserver(12, 0, first.get());
        link->removeMemObserver(12, 0, second.get());
        link->addMemObserver(12, 0, later.get());
    };
    link->addMemObserver(12, 0, first.get());
    link->addMemObserver(12, 0, second.get());
    ASSERT_EQ(S_OK, link->setValue(12, 0, 10, 0, 0, false));
    EXPECT_EQ(1u, first->calls.size());
    EXPECT_EQ(0u, second->calls.size()) << "removed before its turn";
    EXPECT_EQ(0u, later->calls.size()) << "added during this notification";
    EXPECT_EQ(1u, second->references());
    ASSERT_EQ(S_OK, link->setValue(12, 0, 11, 0, 0, false));
    EXPECT_EQ(1u, later->calls.size());
    link->removeMemObserver(12, 0, later.get());
}

TEST_F(ParmlinkFixture, ObserversAreReleasedWithTheObject)
{
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(12, 0, observer.get());
    link->addMemObserver(13, 1, observer.get());
    ASSERT_EQ(3u, observer->references());
    service.reset();
    link.reset();
    EXPECT_EQ(1u, observer->references());
}

TEST_F(ConnectedParmlink, EffectResourceAnswers)
{
    EXPECT_EQ(effectresource::Other, link->checkEffectResource(2, 0)) << "no effect of kind 2";
    EXPECT_EQ(E_FAIL, link->assignEffect(2, 0, 0));
    EXPECT_EQ(effectresource::Fits, link->checkEffectResource(effectkind::ChannelStrip, 0));
    ASSERT_EQ(S_OK, link->assignEffect(effectkind::ChannelStrip, 0, 1));
    EXPECT_EQ(effectresource::OtherEffect, link->checkEffectResource(effectkind::GuitarAmp, 0));
    for (uint16_t channel : {1, 2, 3}) {
        ASSERT_EQ(S_OK, link->assignEffect(effectkind::ChannelStrip, channel, 1)) << channel;
    }
    EXPECT_EQ(effectresource::NotNow, link->checkEffectResource(effectkind::ChannelStrip, 0));
    EXPECT_EQ(effectresource::NoResource, link->checkEffectResource(effectkind::ChannelStrip, 4));
    EXPECT_EQ(E_FAIL, link->assignEffect(effectkind::ChannelStrip, 4, 1));
    ASSERT_EQ(S_OK, link->releaseEffect(effectkind::ChannelStrip, 3));
    EXPECT_EQ(E_FAIL, link->releaseEffect(effectkind::ChannelStrip, 3)) << "nothing left to release";

    ASSERT_EQ(S_OK, link->setValue(param::ChPairOnf, 4, 1, 0, 0, false));
    EXPECT_EQ(effectresource::Other, link->checkEffectResource(effectkind::GuitarAmp, 4))
        << "a paired channel";
    ASSERT_EQ(S_OK, link->setValue(param::SysFsCode, 0, 4, 0, 0, false));
    EXPECT_EQ(effectresource::NotNow, link->checkEffectResource(effectkind::ChannelStrip, 5));
    EXPECT_EQ(0, value(param::ChFxInsPostPatch, 0)) << "the high rate removed the strips";

    const std::vector<Bytes> messages = sentMessages();
    const ParamChangeCommand assign{0, 2, effectkind::ChannelStrip, 1};
    const ParamChangeCommand release{0, 3, effectkind::ChannelStrip, 0};
    EXPECT_NE(messages.end(),
              std::find(messages.begin(), messages.end(), messageOf(ModelCommand::EffectAssign, &assign)));
    EXPECT_NE(messages.end(),
              std::find(messages.begin(), messages.end(), messageOf(ModelCommand::EffectRelease, &release)));
    EXPECT_EQ(S_OK, link->isModified());
}

TEST_F(ConnectedParmlink, ASceneIsSentOnlyWhenItLoads)
{
    // A scene from another image, with one level changed.
    std::array<uint8_t, kImageSize> otherImage;
    fillDefaultImage(otherImage.data());
    MemoryModel other(otherImage.data());
    ASSERT_TRUE(succeeded(other.write(param::ChSendMixBus1Level, 2, 0, 40, 0, 0)));
    Bytes scene(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(other, scene, "CurrentScene", kCurrentSceneList));

    Bytes broken = scene;
    broken.resize(broken.size() - 100);
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 2, 70, 0, 0, false));
    EXPECT_EQ(E_FAIL, link->setCurrentScene(broken.data(), static_cast<uint32_t>(broken.size()), 1));
    EXPECT_EQ(70, value(param::ChSendMixBus1Level, 2));
    EXPECT_EQ(S_OK, link->isModified());
    EXPECT_TRUE(sentMessages().empty()) << "a chunk the image refused reaches the device neither";
    EXPECT_EQ(E_POINTER, link->setCurrentScene(nullptr, 10, 0));

    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(param::ChSendMixBus1Level, 2, observer.get());
    ASSERT_EQ(S_OK, link->setCurrentScene(scene.data(), static_cast<uint32_t>(scene.size()), 1));
    EXPECT_EQ(40, value(param::ChSendMixBus1Level, 2));
    ASSERT_EQ(1u, observer->calls.size());
    EXPECT_EQ(S_FALSE, link->isModified());
    const std::vector<Bytes> messages = sentMessages();
    // The device's memory is asked for after the scene written over it.
    ASSERT_EQ(3u, messages.size());
    Bytes dump;
    BulkWriter::build(scene.data(), scene.size(), BulkWriter::kSceneAddress, dump);
    EXPECT_EQ(dump, messages[0]);
    EXPECT_EQ(messageOf(ModelCommand::DumpRequest3), messages[1]);
    EXPECT_EQ(messageOf(ModelCommand::StoreRequest1), messages[2]);
    link->removeMemObserver(param::ChSendMixBus1Level, 2, observer.get());
}

TEST_F(ConnectedParmlink, ASceneTooLargeForOneBulkDumpIsRefusedBeforeAnythingChanges)
{
    // A valid scene behind a foreign section: too large for one bulk dump to the device.
    std::array<uint8_t, kImageSize> otherImage;
    fillDefaultImage(otherImage.data());
    MemoryModel other(otherImage.data());
    ASSERT_TRUE(succeeded(other.write(param::ChSendMixBus1Level, 2, 0, 40, 0, 0)));
    Bytes scene(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(other, scene, "CurrentScene", kCurrentSceneList));
    const Bytes large = behindForeignSection(scene, 12000);
    ASSERT_GT(large.size(), BulkWriter::kMaxDataSize);
    const auto size = static_cast<uint32_t>(large.size());

    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 2, 70, 0, 0, false));
    for (uint32_t sendMode : {1u, 2u}) {
        EXPECT_EQ(E_FAIL, link->setCurrentScene(large.data(), size, sendMode)) << "send mode " << sendMode;
        EXPECT_EQ(70, value(param::ChSendMixBus1Level, 2)) << "the image is untouched";
        EXPECT_EQ(S_OK, link->isModified()) << "the unsaved edit is still marked";
    }
    EXPECT_TRUE(sentMessages().empty()) << "neither the dump nor a store request went out";
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::SceneBulkWrite, large.data(), size));

    // Kept here only, it loads.
    ASSERT_EQ(S_OK, link->setCurrentScene(large.data(), size, 0));
    EXPECT_EQ(40, value(param::ChSendMixBus1Level, 2));
}

TEST_F(ConnectedParmlink, ABatchLeavesEvenWhenItsLastRecordFails)
{
    const ParamValueRecord records[] = {
        {param::ChSendMixBus1Level, 0, 50, 0, 0},
        {param::ChSendMixBus1Level, 1, 300, 0, 0}, // clamped to 127
        {param::ChSendMixBus1Level, 6, 1, 0, 0},   // no channel 6
    };
    ASSERT_EQ(S_OK, link->setValues(records, 3));
    EXPECT_EQ(127, value(param::ChSendMixBus1Level, 1));
    ASSERT_TRUE(component.port->waitForWrites(1, std::chrono::seconds(2))) << "the batch was never closed";
    const auto changes = paramChanges(splitMessages(component.port->writes()[0].bytes));
    ASSERT_EQ(2u, changes.size()) << "both changes leave in one write";
    EXPECT_EQ(50, changes[0].value);
    EXPECT_EQ(127, changes[1].value);
    EXPECT_EQ(E_POINTER, link->setValues(nullptr, 1));
}

TEST_F(ParmlinkFixture, AnImmediateWriteReportsWhetherTheDeviceGotIt)
{
    EXPECT_EQ(kParmlinkNotSent, link->setValueImmediate(param::ChSendMixBus1Level, 0, 30, 0, 0))
        << "not connected";
    EXPECT_EQ(30, value(param::ChSendMixBus1Level, 0)) << "the image took it all the same";

    ASSERT_EQ(S_OK, link->connect());
    ASSERT_EQ(S_OK, link->setValueImmediate(param::ChSendMixBus1Level, 0, 200, 0, 0));
    const RecordedWrite last = component.port->writes().back();
    EXPECT_EQ(kUsbWriteSync, last.mode);
    const ParamChangeCommand sent{param::ChSendMixBus1Level, 0, 127, 0};
    EXPECT_EQ(messageOf(ModelCommand::ParamChange, &sent), last.bytes);

    component.port->writeResult = E_FAIL;
    EXPECT_EQ(kParmlinkNotSent, link->setValueImmediate(param::ChSendMixBus1Level, 0, 20, 0, 0));
    EXPECT_EQ(E_FAIL, link->setValueImmediate(param::ChSendMixBus1Level, 9, 20, 0, 0)) << "no element 9";
}

TEST_F(ParmlinkFixture, DefaultsFollowTheMorphPositionAndTheReverbType)
{
    int32_t value = 0;
    int32_t isSigned = 0;
    ASSERT_EQ(S_OK, link->getDefault(param::FxCompAttack, &value, &isSigned, 1));
    EXPECT_EQ(184, value) << "morph row 0";
    EXPECT_EQ(S_FALSE, link->isMorphEdited(1));

    ASSERT_EQ(S_OK, link->setValue(param::FxMorphValue, 1, 7, 0, 0, false));
    ASSERT_EQ(S_OK, link->getDefault(param::FxCompAttack, &value, &isSigned, 1));
    EXPECT_EQ(175, value) << "between rows 0 and 1";
    ASSERT_EQ(S_OK, link->getDefault(param::FxCompRelease, &value, &isSigned, 1));
    EXPECT_EQ(164, value);
    EXPECT_EQ(S_FALSE, link->isMorphEdited(1));
    ASSERT_EQ(S_OK, link->setValue(param::FxCompAttack, 1, 200, 0, 0, false));
    EXPECT_EQ(S_OK, link->isMorphEdited(1));
    EXPECT_EQ(E_FAIL, link->isMorphEdited(4));
    EXPECT_EQ(E_FAIL, link->getDefault(param::FxCompAttack, &value, &isSigned, 4));

    ASSERT_EQ(S_OK, link->setValue(param::FxRevType, 0, 1, 0, 0, false));
    ASSERT_EQ(S_OK, link->getDefault(param::FxRevTime, &value, &isSigned, 0));
    EXPECT_EQ(6, value) << "the room's reverb time";
    ASSERT_EQ(S_OK, link->getDefault(param::FxRevBal, &value, &isSigned, 0));
    EXPECT_EQ(127, value);

    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 10, 0, 0, false));
    ASSERT_EQ(S_OK, link->getInitialValue(param::ChSendMixBus1Level, 0, &value, 0));
    EXPECT_EQ(103, value);
}

TEST_F(ConnectedParmlink, AMorphingTableIsWrittenWholeOrNotAtAll)
{
    ASSERT_EQ(S_OK, link->setValue(param::FxMorphValue, 1, 0, 0, 0, false));
    const MorphTableRecord broken[] = {
        {param::MorphSystemName, 0, 'X', 1, 0},
        {param::MorphCompAttack, 0, 100, 40, 0}, // no morph row 40
        {kMorphTableEnd, 0, 0, 0, 0},
    };
    EXPECT_EQ(E_FAIL, link->setMorphingTable(broken));
    EXPECT_EQ('0', value(param::MorphSystemName, 1)) << "the first record was not kept";
    EXPECT_TRUE(sentMessages().empty());
    EXPECT_EQ(E_POINTER, link->setMorphingTable(nullptr));

    const MorphTableRecord table[] = {
        {param::MorphSystemName, 0, 'X', 1, 0},
        {param::MorphCompAttack, 0, 100, 9, 0}, // row 0 of unit 1
        {999, 0, 1, 0, 0},                      // skipped
        {kMorphTableEnd, 0, 0, 0, 0},
    };
    ASSERT_EQ(S_OK, link->setMorphingTable(table));
    EXPECT_EQ('X', value(param::MorphSystemName, 1));
    EXPECT_EQ(100, value(param::FxCompAttack, 1)) << "the morph position was applied again";
    EXPECT_EQ(S_OK, link->isModified());
    const std::vector<Bytes> messages = sentMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(0x00, messages[0][2]) << "a bulk dump first";
    EXPECT_EQ(0x02, messages[0][13]) << "at the morphing table's address";
    const auto changes = paramChanges(messages);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(param::FxMorphValue, changes[0].paramId);
    EXPECT_EQ(1, changes[0].element);
    EXPECT_EQ(parmlinkflag::Force, changes[0].flags);
}

TEST_F(ConnectedParmlink, ChangesFromTheDeviceReachTheImageAndObserversOnly)
{
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(param::ChSendMixBus1Pan, 5, observer.get());
    Bytes message;
    const ParamChangeCommand change{param::ChSendMixBus1Pan, 5, -3, 0};
    SysExEncoder::build(ModelCommand::ParamChange, &change, 0, message);
    ASSERT_EQ(S_OK, component.port->deliver(message));
    ASSERT_TRUE(observer->calls.waitFor(1));
    const MemCall call = observer->calls.calls()[0];
    EXPECT_EQ(-3, call.value);
    EXPECT_EQ(u"L3", call.text);
    EXPECT_EQ(-3, value(param::ChSendMixBus1Pan, 5));
    EXPECT_TRUE(paramChanges(sentMessages()).empty()) << "nothing is echoed";
    link->removeMemObserver(param::ChSendMixBus1Pan, 5, observer.get());
}

TEST_F(ConnectedParmlink, ADumpFromTheDeviceLoadsTheImage)
{
    std::array<uint8_t, kImageSize> deviceImage;
    fillDefaultImage(deviceImage.data());
    MemoryModel device(deviceImage.data());
    ASSERT_TRUE(succeeded(device.write(param::DawSendMixBus2Level, 0, 0, 12, 0, 0)));
    Bytes all(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(device, all, "All", kCurrentSceneList));
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(param::DawSendMixBus2Level, 0, observer.get());
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 1, 0, 0, false));

    Bytes dump;
    BulkWriter::build(all.data(), all.size(), 3, dump);
    Bytes corrupt = dump;
    corrupt[100] ^= 0x01;
    ASSERT_EQ(S_OK, component.port->deliver(corrupt));
    ASSERT_EQ(S_OK, component.port->deliver(dump));
    ASSERT_TRUE(observer->calls.waitFor(1));
    EXPECT_EQ(1u, observer->calls.size()) << "the corrupt dump changed nothing";
    EXPECT_EQ(12, value(param::DawSendMixBus2Level));
    EXPECT_EQ(S_FALSE, link->isModified());
    link->removeMemObserver(param::DawSendMixBus2Level, 0, observer.get());
}

// A dump no request waits for (one that came after its request was given up) may lack the changes
// sent since the last request: the device is asked once more, and its next answer holds them.
TEST_F(ConnectedParmlink, ADumpNoRequestWaitsForAsksAgainWhenChangesWentSinceTheLastRequest)
{
    std::array<uint8_t, kImageSize> deviceImage;
    fillDefaultImage(deviceImage.data());
    MemoryModel device(deviceImage.data());
    Bytes all(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(device, all, "All", kCurrentSceneList));
    Bytes dump;
    BulkWriter::build(all.data(), all.size(), 3, dump);
    const ComPtr<RecordingMemObserver> marker = make<RecordingMemObserver>();
    link->addMemObserver(param::FxCompRatio, 0, marker.get());
    const auto deliverDump = [&](int32_t mark) {
        ASSERT_EQ(S_OK, component.port->deliver(dump));
        Bytes report;
        const ParamChangeCommand panel{param::FxCompRatio, 0, mark, 0};
        SysExEncoder::build(ModelCommand::ParamChange, &panel, 0, report);
        ASSERT_EQ(S_OK, component.port->deliver(report));
        ASSERT_TRUE(marker->calls.waitForMatches([mark](const MemCall& call) { return call.value == mark; }));
    };

    deliverDump(61);
    EXPECT_TRUE(sentMessages().empty()) << "nothing went that it could lack";
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 40, 0, 0, true));
    deliverDump(62);
    const ParamChangeCommand level{param::ChSendMixBus1Level, 0, 40, 0};
    EXPECT_EQ((std::vector<Bytes>{messageOf(ModelCommand::ParamChange, &level), messageOf(ModelCommand::DumpRequest3)}),
              sentMessages());
    link->removeMemObserver(param::FxCompRatio, 0, marker.get());
}

// The device's memory is what its rules made of the person's changes: the image takes a dump of
// it as it is. Rules run again on the dump's values would redo a morph position (read after the
// values it drives) over the values the person set on the panel after moving it.
TEST_F(ConnectedParmlink, ADumpFromTheDeviceIsTakenAsTheDeviceHoldsIt)
{
    lx62::device::DeviceMemory device;
    for (const uint16_t unit : {0, 1}) {
        ASSERT_EQ(StoreResult::Stored, device.store(param::FxMorphValue, unit, 0, 61, false));
        ASSERT_EQ(StoreResult::Stored, device.store(param::FxCompThreshOfst, unit, 0, 101, false));
        ASSERT_EQ(StoreResult::Stored, device.store(param::FxCompAttack, unit, 0, 171, false));
    }
    const std::optional<Bytes> all = device.chunk(lx62::protocol::sysex::address::All);
    ASSERT_TRUE(all.has_value());
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(param::FxMorphValue, 1, observer.get());

    Bytes dump;
    BulkWriter::build(all->data(), all->size(), lx62::protocol::sysex::address::All, dump);
    ASSERT_EQ(S_OK, component.port->deliver(dump));
    ASSERT_TRUE(observer->calls.waitFor(1));
    std::vector<std::string> unlike;
    for (const ParamDescriptor& descriptor : kParamTable) {
        if (descriptor.paramKind() == ParamKind::BitField)
            continue;
        for (uint16_t element = 0; element < elementCount(descriptor); ++element) {
            for (uint16_t index = 0; index < descriptor.arrayCount(); ++index) {
                int32_t held = 0;
                const std::optional<int32_t> played = device.read(descriptor.id, element, index);
                if (played && (link->getValue(descriptor.id, element, &held, index) != S_OK || held != *played))
                    unlike.push_back(std::string(descriptor.name) + " " + std::to_string(element) + ": " +
                                     std::to_string(held) + ", device " + std::to_string(*played));
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, unlike) << "the image is the device's memory";
    EXPECT_TRUE(sentMessages().empty()) << "nothing is echoed";
    link->removeMemObserver(param::FxMorphValue, 1, observer.get());
}

// The device's report of a panel change crosses the insert on the wire: it arrives after the image
// moved the unit it names. The device's memory, asked for after the insert and answered before the
// client's later change, ends the image as the device's memory; the report itself waits for it.
TEST_F(ConnectedParmlink, AfterUnitsMoveTheImageEndsAsTheDeviceWhateverCrossedOnTheWay)
{
    std::array<uint8_t, kImageSize> deviceImage;
    fillDefaultImage(deviceImage.data());
    MemoryModel device(deviceImage.data());
    ASSERT_TRUE(succeeded(device.write(param::FxCompDrive, 0, 0, 77, 0, writeoption::All)));

    ASSERT_EQ(S_OK, link->assignEffect(effectkind::ChannelStrip, 0, 1));
    EffectResources onDevice(device);
    ASSERT_EQ(EffectResult::Success, onDevice.assign(effectkind::ChannelStrip, 0, 1));
    Bytes answer(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(device, answer, "All", kCurrentSceneList));
    // A change sent after the request, which the device takes after it answered.
    ASSERT_EQ(S_OK, link->setValue(param::FxCompRatio, 0, 90, 0, 0, true));
    ASSERT_TRUE(succeeded(device.write(param::FxCompRatio, 0, 0, 90, writeflag::Clamp, writeoption::All)));

    const std::vector<Bytes> messages = sentMessages();
    const ParamChangeCommand assign{0, 0, effectkind::ChannelStrip, 1};
    const ParamChangeCommand ratio{param::FxCompRatio, 0, 90, 0};
    const std::vector<Bytes> expected = {messageOf(ModelCommand::EffectAssign, &assign),
                                         messageOf(ModelCommand::DumpRequest3),
                                         messageOf(ModelCommand::ParamChange, &ratio)};
    EXPECT_EQ(expected, messages);

    // The unit the device's strip holds after the insert.
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    link->addMemObserver(param::FxCompDrive, 1, observer.get());
    Bytes report;
    const ParamChangeCommand panel{param::FxCompDrive, 0, 77, 0};
    SysExEncoder::build(ModelCommand::ParamChange, &panel, 0, report);
    ASSERT_EQ(S_OK, component.port->deliver(report));
    Bytes dump;
    BulkWriter::build(answer.data(), answer.size(), 3, dump);
    ASSERT_EQ(S_OK, component.port->deliver(dump));
    ASSERT_TRUE(observer->calls.waitFor(1)) << "the answer";
    EXPECT_EQ(77, observer->calls.calls()[0].value);
    EXPECT_EQ(100, value(param::FxCompDrive, 0)) << "the report waits for the answer, which holds it";

    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(S_OK, link->getCurrentScene(&chunk, &size, false));
    Bytes held(SceneChunk::size(kCurrentSceneList));
    ASSERT_EQ(ChunkResult::Ok, SceneChunk::write(device, held, "CurrentScene", kCurrentSceneList));
    EXPECT_EQ(held, takeChunk(chunk, size)) << "the image is the device's memory";
    EXPECT_EQ(77, value(param::FxCompDrive, 1));
    EXPECT_EQ(90, value(param::FxCompRatio, 0));
    link->removeMemObserver(param::FxCompDrive, 1, observer.get());
}

// The device's panel and a client change one value at once: the panel's report may have left the
// device before the device took the client's change, or after. The report does not say which came
// last; the device's value, read once after the change, does: the last report of it read before the
// reply to the version request that follows the read. The image and its observers end with it, and
// the clients do not hear that reply.
class CrossingParmlink : public ConnectedParmlink, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CrossingParmlink, APanelReportCrossingAChangeSentEndsAsTheDeviceTookThem)
{
    constexpr int32_t kSent = 86;
    constexpr int32_t kPanel = 49;
    const int32_t deviceHolds = GetParam() ? kSent : kPanel; // what the device took last
    const ComPtr<RecordingMemObserver> drive = make<RecordingMemObserver>();
    const ComPtr<RecordingMemObserver> marker = make<RecordingMemObserver>();
    const ComPtr<RecordingStatusObserver> status = make<RecordingStatusObserver>();
    link->addMemObserver(param::FxCompDrive, 0, drive.get());
    link->addMemObserver(param::FxCompRatio, 0, marker.get());
    ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
    ASSERT_EQ(S_OK, link->setValue(param::FxCompDrive, 0, kSent, 0, 0, true));
    ASSERT_TRUE(drive->calls.waitFor(1));

    const auto report = [&](uint16_t param, int32_t reported) {
        Bytes message;
        const ParamChangeCommand panel{param, 0, reported, 0};
        SysExEncoder::build(ModelCommand::ParamChange, &panel, 0, message);
        ASSERT_EQ(S_OK, component.port->deliver(message));
    };
    report(param::FxCompDrive, kPanel);
    report(param::FxCompRatio, 60); // read after the crossing report, and taken as it comes
    ASSERT_TRUE(marker->calls.waitFor(1));
    EXPECT_EQ(kSent, value(param::FxCompDrive)) << "the report waits for the device's value";
    const ParamChangeCommand sent{param::FxCompDrive, 0, kSent, 0};
    const ParamChangeCommand read{param::FxCompDrive, 0, 0, 0};
    const std::vector<Bytes> asked = {messageOf(ModelCommand::ParamChange, &sent),
                                      messageOf(ModelCommand::ParamRequest, &read),
                                      messageOf(ModelCommand::VersionRequest)};
    EXPECT_EQ(asked, sentMessages()) << "only the value is asked for";

    // A report the panel sent before the device read the request, the device's reply to the read,
    // then its reply to the version request.
    report(param::FxCompDrive, 77);
    report(param::FxCompDrive, deviceHolds);
    EXPECT_EQ(kSent, value(param::FxCompDrive)) << "not taken before the read is known answered";
    namespace wire = lx62::protocol::sysex;
    const std::array<wire::VersionField, wire::version::kFieldCount> fields{};
    ASSERT_EQ(S_OK, component.port->deliver(wire::versionReply(fields)));
    // A later report of the panel's, with nothing of ours to cross, is taken as it comes.
    report(param::FxCompRatio, 61);
    ASSERT_TRUE(marker->calls.waitFor(2));
    EXPECT_EQ(deviceHolds, value(param::FxCompDrive));
    std::vector<int32_t> heard;
    for (const MemCall& call : drive->calls.calls())
        heard.push_back(call.value);
    const std::vector<int32_t> expected =
        deviceHolds == kSent ? std::vector<int32_t>{kSent} : std::vector<int32_t>{kSent, kPanel};
    EXPECT_EQ(expected, heard) << "the panel's value heard only where the device holds it";
    EXPECT_FALSE(status->calls.waitForMatches(
        [](const StatusCall& call) { return call.kind == static_cast<uint32_t>(StatusKind::VersionInfo); }, 1,
        std::chrono::milliseconds(0)))
        << "the server's own version reply reached a client";
    report(param::FxCompDrive, 50);
    report(param::FxCompRatio, 62);
    ASSERT_TRUE(marker->calls.waitFor(3));
    EXPECT_EQ(50, value(param::FxCompDrive)) << "nothing of ours left to cross";
    EXPECT_EQ(asked, sentMessages()) << "the device was asked once";
    service->removeStatusObserver(status.get());
    link->removeMemObserver(param::FxCompDrive, 0, drive.get());
    link->removeMemObserver(param::FxCompRatio, 0, marker.get());
}

INSTANTIATE_TEST_SUITE_P(WhatTheDeviceTookLast, CrossingParmlink, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TheClientsChange" : "ThePanel";
                         });

TEST_F(ConnectedParmlink, TheLastReferenceMayGoFromInsideACallback)
{
    // The observer holds the only reference and drops it from its notify on the receive thread.
    const ComPtr<RecordingMemObserver> observer = make<RecordingMemObserver>();
    std::mutex mutex;
    std::condition_variable released;
    bool gone = false;
    observer->onRelease([&](ULONG left) {
        if (left == 1) {
            std::lock_guard<std::mutex> guard(mutex);
            gone = true;
            released.notify_all();
        }
    });
    ILXParmlink* held = nullptr;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_ILXParmlink, reinterpret_cast<void**>(&held)));
    observer->reaction = [&](uint16_t, uint16_t) {
        if (ILXParmlink* last = std::exchange(held, nullptr))
            last->Release();
    };
    ASSERT_EQ(S_OK, link->addMemObserver(12, 1, observer.get()));
    service.reset();
    link.reset();

    Bytes message;
    const ParamChangeCommand change{12, 1, 5, 0};
    SysExEncoder::build(ModelCommand::ParamChange, &change, 0, message);
    ASSERT_EQ(S_OK, component.port->deliver(message));
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(released.wait_for(lock, std::chrono::seconds(10), [&] { return gone; }))
        << "the object was not torn down";
    lock.unlock();
    EXPECT_TRUE(teardownThreadsEnded());
}
