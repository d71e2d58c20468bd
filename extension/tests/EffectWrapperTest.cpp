// The effect wrapper in the stand-in brand host with plug-ins made in process: binding and
// teardown, the parameter flow through the component handler, the preset files of the preset
// browser, the editor template and the editor window.
#include "extension/CustomPaneVstPlugin.h"
#include "extension/DeviceMemory.h"
#include "extension/EffectRecords.h"
#include "extension/EffectWrappers.h"
#include "extension/base/FTaggedValue.h"
#include "interfaces/host/HostMediaFileService.h"
#include "interfaces/host/HostPresetBrowser.h"
#include "sdk/base/IPlugView.h"
#include "sdk/vst/AudioEffect.h"
#include "sdk/vst/EditController.h"
#include "sdk/vst/PresetFile.h"
#include "standins/dawhost/DawHost.h"
#include "standins/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::dawhost::DawHost;
using lx62::dawhost::DawHostOptions;
using lx62::extension::CustomPanePluginEditController;
using lx62::extension::CustomPaneVstPlugin;
using lx62::extension::CustomPaneVstPlugin2;
using lx62::vst3host::MemoryStream;

const FUID kProcessorId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kControllerId(0x11111111, 0x22222222, 0x33333333, 0x55555555);
const FUID kBareProcessorId(0x11111111, 0x22222222, 0x33333333, 0x66666666);
const FUID kComponentOnlyId(0x11111111, 0x22222222, 0x33333333, 0x77777777);
const FUID kVst2Id(0x56535466, 0x616B6566, 0x616B6520, 0x70000000);
constexpr ParamID kMeterId = 0x10000000;

// What the fake plug-ins saw, shared by the test and the instances the host made.
struct PluginLog
{
    std::vector<std::string> calls;
    std::vector<ProcessSetup> setups;
    // Per process call: the parameters and their points.
    std::vector<std::map<ParamID, std::vector<std::pair<int32, ParamValue>>>> processed;
    std::map<ParamID, ParamValue> controllerValues;
    float componentStateSeen = -1.0f;
    float controllerStateSeen = -1.0f;
    int instances = 0;
};

bool writeFloat(IBStream* stream, float value)
{
    int32 written = 0;
    return stream->write(&value, sizeof value, &written) == kResultOk && written == sizeof value;
}

bool readFloat(IBStream* stream, float& value)
{
    int32 read = 0;
    return stream && stream->read(&value, sizeof value, &read) == kResultOk && read == sizeof value;
}

class FakeProcessor : public AudioEffect
{
public:
    FakeProcessor(PluginLog& log, bool withController) : log(log)
    {
        ++log.instances;
        if (withController) {
            setControllerClass(kControllerId);
        }
    }
    ~FakeProcessor() override { --log.instances; }

    tresult setActive(TBool state) override
    {
        log.calls.push_back(state ? "processor active" : "processor inactive");
        return AudioEffect::setActive(state);
    }
    tresult setupProcessing(ProcessSetup& setup) override
    {
        log.calls.push_back("processor setup");
        log.setups.push_back(setup);
        return AudioEffect::setupProcessing(setup);
    }
    tresult process(ProcessData& data) override
    {
        std::map<ParamID, std::vector<std::pair<int32, ParamValue>>> seen;
        if (data.numSamples != 0 || data.processMode != 2) {
            log.calls.push_back("process with samples");
        }
        for (int32 i = 0; data.inputParameterChanges && i < data.inputParameterChanges->getParameterCount();
             ++i) {
            IParamValueQueue* queue = data.inputParameterChanges->getParameterData(i);
            for (int32 p = 0; p < queue->getPointCount(); ++p) {
                int32 offset = 0;
                ParamValue value = 0;
                queue->getPoint(p, offset, value);
                seen[queue->getParameterId()].emplace_back(offset, value);
                gain = static_cast<float>(value);
            }
        }
        log.processed.push_back(seen);
        if (data.outputParameterChanges) {
            int32 index = 0;
            if (IParamValueQueue* meter = data.outputParameterChanges->addParameterData(kMeterId, index)) {
                int32 point = 0;
                meter->addPoint(0, 0.25, point);
                meter->addPoint(0, 0.75, point);
            }
        }
        return kResultOk;
    }
    tresult getState(IBStream* state) override { return writeFloat(state, gain) ? kResultOk : kResultFalse; }
    tresult setState(IBStream* state) override
    {
        float value = 0;
        if (!readFloat(state, value)) {
            return kResultFalse;
        }
        gain = value;
        return kResultOk;
    }

    float gain = 0.5f;

private:
    PluginLog& log;
};

// A component without an audio processor.
class ComponentOnly : public Component
{
public:
    ComponentOnly() { setControllerClass(kControllerId); }
    tresult getState(IBStream* state) override { return writeFloat(state, 0.0f) ? kResultOk : kResultFalse; }
};

class FakeController : public EditController
{
public:
    explicit FakeController(PluginLog& log) : log(log) { ++log.instances; }
    ~FakeController() override { --log.instances; }

    tresult setComponentState(IBStream* state) override
    {
        float value = 0;
        if (!readFloat(state, value)) {
            return kResultFalse;
        }
        log.componentStateSeen = value;
        return kResultOk;
    }
    tresult getState(IBStream* state) override
    {
        return writeFloat(state, ownState) ? kResultOk : kResultFalse;
    }
    tresult setState(IBStream* state) override
    {
        float value = 0;
        if (!readFloat(state, value)) {
            return kResultFalse;
        }
        log.controllerStateSeen = value;
        return kResultOk;
    }
    tresult setParamNormalized(ParamID id, ParamValue value) override
    {
        log.controllerValues[id] = value;
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler* handler) override
    {
        log.calls.push_back(handler ? "controller handler" : "controller handler none");
        return EditController::setComponentHandler(handler);
    }

    float ownState = 0.125f;

private:
    PluginLog& log;
};

class WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override { startHost(); }

    void startHost(DawHostOptions options = {})
    {
        host = std::make_unique<DawHost>(std::move(options));
        host->offerClass(kProcessorId,
                         [this] { return static_cast<IComponent*>(new FakeProcessor(log, true)); });
        host->offerClass(kBareProcessorId,
                         [this] { return static_cast<IComponent*>(new FakeProcessor(log, false)); });
        host->offerClass(kComponentOnlyId, [] { return static_cast<IComponent*>(new ComponentOnly); });
        host->offerClass(kControllerId,
                         [this] { return static_cast<IEditController*>(new FakeController(log)); });
    }

    IPtr<CustomPaneVstPlugin> bound(const FUID& processorId = kProcessorId)
    {
        IPtr<CustomPaneVstPlugin> wrapper = owned<CustomPaneVstPlugin>(new CustomPaneVstPlugin2);
        EXPECT_TRUE(wrapper->bind(processorId, kVst2Id, host->context()));
        wrapper->setNames("Korvat Media Technologies", "Sonaris Hall");
        return wrapper;
    }
    FakeProcessor* processorOf(CustomPaneVstPlugin& wrapper)
    {
        return static_cast<FakeProcessor*>(static_cast<AudioEffect*>(wrapper.processor()));
    }

    PluginLog log;
    std::unique_ptr<DawHost> host;
};

TEST_F(WrapperTest, BindingSetsUpTheProcessorOfflineAndPairsItWithItsController)
{
    IPtr<CustomPaneVstPlugin> wrapper = bound();
    ASSERT_TRUE(wrapper->component());
    ASSERT_TRUE(wrapper->processor());
    ASSERT_TRUE(wrapper->controller());
    EXPECT_EQ((std::vector<std::string>{"processor active", "processor setup", "controller handler"}),
              log.calls);
    ASSERT_EQ(1u, log.setups.size());
    EXPECT_EQ(2, log.setups[0].processMode) << "offline";
    EXPECT_EQ(0, log.setups[0].symbolicSampleSize);
    EXPECT_EQ(64, log.setups[0].maxSamplesPerBlock);
    EXPECT_EQ(48000.0, log.setups[0].sampleRate);
    EXPECT_FLOAT_EQ(0.5f, log.componentStateSeen) << "the controller starts from the component's state";
    EXPECT_EQ(2, host->outstandingInstances());
    EXPECT_EQ(1u, host->idleRegistry().handlers.size()) << "the handler flushes at the host's idle call";

    // A second bind of the same wrapper is refused.
    EXPECT_FALSE(wrapper->bind(kProcessorId, kVst2Id, host->context()));

    wrapper.reset();
    EXPECT_EQ(0, host->outstandingInstances()) << "both instances go back to the class manager";
    EXPECT_EQ(0, log.instances);
    EXPECT_EQ(0u, host->idleRegistry().handlers.size()) << "the handler left the idle registry";
    EXPECT_EQ(1u, host->log().count("idle remove"));
}

TEST_F(WrapperTest, APluginTheHostCannotCreateLeavesTheWrapperUnbound)
{
    const FUID unknown(0xDEADBEEF, 0, 0, 1);
    IPtr<CustomPaneVstPlugin> wrapper = owned<CustomPaneVstPlugin>(new CustomPaneVstPlugin2);
    EXPECT_FALSE(wrapper->bind(unknown, kVst2Id, host->context()));
    EXPECT_EQ(nullptr, wrapper->component());

    // Without a controller or without a processor a plug-in is still bound.
    IPtr<CustomPaneVstPlugin> bare = bound(kBareProcessorId);
    EXPECT_TRUE(bare->processor());
    EXPECT_EQ(nullptr, bare->controller());
    EXPECT_EQ(nullptr, bare->handler());
    IPtr<CustomPaneVstPlugin> componentOnly = bound(kComponentOnlyId);
    EXPECT_EQ(nullptr, componentOnly->processor());
    EXPECT_TRUE(componentOnly->controller());
}

TEST_F(WrapperTest, EditsReachTheProcessorAtTheNextIdleAsOnePointWithTheLastValue)
{
    IPtr<CustomPaneVstPlugin> wrapper = bound();
    CustomPaneVstPlugin::Handler* handler = wrapper->handler();
    ASSERT_NE(nullptr, handler);
    handler->performEdit(3, 0.1);
    handler->performEdit(3, 0.2);
    handler->performEdit(5, 0.9);
    EXPECT_TRUE(log.processed.empty()) << "nothing before the idle call";
    host->idle();
    ASSERT_EQ(1u, log.processed.size());
    using Points = std::vector<std::pair<int32, ParamValue>>;
    EXPECT_EQ((Points{{0, 0.2}}), log.processed[0].at(3));
    EXPECT_EQ((Points{{0, 0.9}}), log.processed[0].at(5));
    EXPECT_EQ(0u, std::count(log.calls.begin(), log.calls.end(), "process with samples"));
    // The processor's output changes reach the controller with their last point.
    EXPECT_EQ(0.75, log.controllerValues.at(kMeterId));

    // The lists are emptied: the next idle call hands over nothing old.
    EXPECT_EQ(0, handler->queuedCount());
    host->idle();
    ASSERT_EQ(2u, log.processed.size());
    EXPECT_TRUE(log.processed[1].empty());
}

TEST_F(WrapperTest, WithoutAProcessorEditsAreQueuedButNothingIsProcessed)
{
    IPtr<CustomPaneVstPlugin> wrapper = bound(kComponentOnlyId);
    ASSERT_NE(nullptr, wrapper->handler());
    wrapper->handler()->performEdit(1, 0.5);
    EXPECT_EQ(1, wrapper->handler()->queuedCount());
    host->idle();
    EXPECT_EQ(0, wrapper->handler()->queuedCount());
    EXPECT_TRUE(log.processed.empty());
}

TEST_F(WrapperTest, TheHandlerOutlivingItsWrapperTouchesNothing)
{
    IPtr<CustomPaneVstPlugin> wrapper = bound();
    IPtr<CustomPaneVstPlugin::Handler> handler(wrapper->handler());
    wrapper.reset();
    // A controller that kept the handler may still call it.
    EXPECT_EQ(kResultOk, handler->performEdit(1, 0.5));
    EXPECT_EQ(0, handler->queuedCount());
    handler->onIdle();
    EXPECT_TRUE(log.processed.empty());
}

TEST_F(WrapperTest, EveryWrapperGetsTheSampleRateEvenAfterAnEmptySlot)
{
    // The hall's plug-in is missing: slot 0 stays empty, the other twelve slots get the fake.
    for (int slot = 1; slot < lx62::extension::kWrapperSlotCount; ++slot) {
        host->offerClass(lx62::extension::effectRecordForSlot(slot)->processorClassId,
                         [this] { return static_cast<IComponent*>(new FakeProcessor(log, true)); });
    }
    lx62::extension::EffectWrappers wrappers;
    EXPECT_EQ(12, wrappers.build(host->context(), nullptr));
    EXPECT_EQ(nullptr, wrappers.at(0));
    EXPECT_EQ(std::string("Vintora - DRIVE"), wrappers.at(12)->displayName());
    EXPECT_EQ(std::string("Velora [m]"), wrappers.at(5)->displayName());
    log.setups.clear();
    wrappers.setSampleRate(96000.0);
    ASSERT_EQ(12u, log.setups.size());
    for (const ProcessSetup& setup : log.setups) {
        EXPECT_EQ(96000.0, setup.sampleRate);
        EXPECT_EQ(2, setup.processMode);
    }
    wrappers.release();
    EXPECT_EQ(0, wrappers.count());
    EXPECT_EQ(0, host->outstandingInstances());
}

TEST(EffectRecords, TheVst2IdsSpellVstTheUniqueIdAndTheLowerCasedName)
{
    struct Case
    {
        int slot;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {0, "VST64vhsonaris h", "Sonaris Hall"},      {2, "VST64vpsonaris p", "Sonaris Plate"},
        {4, "VSTcstMlx ch str", "Velora [m]"},        {8, "VSTcstSlx ch str", "Velora [s]"},
        {10, "VSTdg02vintora -", "Vintora - CRUNCH"},
    };
    for (const Case& c : cases) {
        const lx62::extension::EffectRecord* record = lx62::extension::effectRecordForSlot(c.slot);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(0, std::memcmp(c.text, record->vst2ClassId.toTUID(), 16)) << c.slot;
        EXPECT_STREQ(c.name, record->displayName);
        EXPECT_STREQ("Korvat Media Technologies", record->vendor);
    }
    EXPECT_EQ(lx62::extension::effectRecordForSlot(3), lx62::extension::effectRecordForSlot(6));
    EXPECT_EQ(nullptr, lx62::extension::effectRecordForSlot(13));
    EXPECT_EQ(nullptr, lx62::extension::effectRecordForSlot(-1));
    char8 text[FUID::kTextSize] = {};
    lx62::extension::effectRecordForSlot(0)->processorClassId.toString(text);
    EXPECT_STREQ("AAB15F26AE7446E39D0816968F191787", text);
}

TEST(EditorTemplate, TheHostsVersionPicksTheTemplate)
{
    struct Case
    {
        const char* name;
        const char* version;
        const char* expected;
    };
    const Case cases[] = {
        {"Quillon", "Version 5.0.0", "ZelvaneVstEditor55"}, {"Quillon", "Version 4.9.9", "ZelvaneVstEditor"},
        {"Tavorin", "Version 5.0.0", "ZelvaneVstEditor"},   {"Tavorin", "Version 5.5", "ZelvaneVstEditor55"},
        {"Tavorel", "Version 7.0.3", "ZelvaneVstEditor55"}, {"Tavorin", "7.0.3", "ZelvaneVstEditor"},
    };
    for (const Case& c : cases) {
        PluginLog log;
        DawHostOptions options;
        options.name = c.name;
        options.version = c.version;
        DawHost host(options);
        host.offerClass(kBareProcessorId,
                        [&log] { return static_cast<IComponent*>(new FakeProcessor(log, false)); });
        IPtr<CustomPaneVstPlugin> wrapper = owned<CustomPaneVstPlugin>(new CustomPaneVstPlugin2);
        ASSERT_TRUE(wrapper->bind(kBareProcessorId, kVst2Id, host.context()));
        const char* result = wrapper->editorTemplateName();
        ASSERT_NE(nullptr, result);
        EXPECT_STREQ(c.expected, result) << c.name << " " << c.version;
    }
}

// ---------------------------------------------------------------------------------------------
// Preset files and the preset browser

class FakeMediaItem : public FObject, public HostMediaItem
{
public:
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    KORVAT_REFCOUNT_FROM(FObject)
    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(10)
    LX62_HOST_SLOT_UNUSED(11)
    LX62_HOST_SLOT_UNUSED(12)
    LX62_HOST_SLOT_UNUSED(13)
    HostMediaItem* newReference() override
    {
        addRef();
        return this;
    }
    std::vector<uint8_t> bytes;
};

class FakeMediaFiles : public FObject, public HostMediaFileService
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<HostMediaFileService>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    LX62_HOST_SLOT_UNUSED(3)
    tresult openStream(HostMediaItem* item, int32 mode, IBStream** stream) override
    {
        auto* media = static_cast<FakeMediaItem*>(item);
        auto* opened = new MemoryStream(mode == 1 ? media->bytes : std::vector<uint8_t>());
        open[opened] = {media, mode};
        *stream = opened;
        return kResultOk;
    }
    tresult closeStream(IBStream* stream) override
    {
        auto found = open.find(stream);
        if (found == open.end()) {
            return kInvalidArgument;
        }
        if (found->second.second == 2) {
            found->second.first->bytes = static_cast<MemoryStream*>(stream)->content();
        }
        open.erase(found);
        ++closes;
        return kResultOk;
    }
    std::map<IBStream*, std::pair<FakeMediaItem*, int32>> open;
    int closes = 0;
};

class FakeAttributes : public FObject, public HostMediaAttributes
{
public:
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    KORVAT_REFCOUNT_FROM(FObject)
    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    tresult setValue(const char8* key, const FTaggedValue& value, int32 flags) override
    {
        values[key] = value.type() == FTaggedValue::kText8 ? value.text8 : "?";
        EXPECT_EQ(2, flags);
        return kResultOk;
    }
    std::map<std::string, std::string> values;
};

class FakeBrowser : public FObject, public HostPresetBrowser
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<HostPresetBrowser>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult createView(const char8* name, FUnknown*, FUnknown** view) override
    {
        views.push_back(name);
        *view = nullptr;
        return kResultFalse;
    }
    tresult setCreateClient(KvMedia::IMediaCreateClient* client) override
    {
        createClient = client;
        return kResultOk;
    }
    tresult setSelectClient(KvMedia::IMediaSelectClient* client) override
    {
        selectClient = client;
        return kResultOk;
    }
    tresult setFolder(const char16* text) override
    {
        folder = text;
        return kResultOk;
    }
    tresult setKey(const char8* text) override
    {
        key = text;
        return kResultOk;
    }
    KvMedia::IMediaCreateClient* createClient = nullptr;
    KvMedia::IMediaSelectClient* selectClient = nullptr;
    std::u16string folder;
    std::string key;
    std::vector<std::string> views;
};

class PresetTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        host->offerService("media", HostMediaFileService::iid,
                           static_cast<HostMediaFileService*>(files.get()));
        host->offerService("browser", HostPresetBrowser::iid, static_cast<HostPresetBrowser*>(browser.get()));
        wrapper = bound();
        controller = owned(new CustomPanePluginEditController(host->context(), wrapper.get()));
        FUnknown* view = nullptr;
        controller->createView("presets", nullptr, &view);
    }
    void TearDown() override
    {
        controller.reset();
        wrapper.reset();
    }

    IPtr<FakeMediaFiles> files = owned(new FakeMediaFiles);
    IPtr<FakeBrowser> browser = owned(new FakeBrowser);
    IPtr<CustomPaneVstPlugin> wrapper;
    IPtr<CustomPanePluginEditController> controller;
};

TEST_F(PresetTest, ThePresetsViewSetsUpTheHostsBrowserForThePlugin)
{
    EXPECT_EQ(u"Presets/VST Presets/Korvat Media Technologies/Sonaris Hall", browser->folder);
    EXPECT_EQ("KT508HardwarePaneKorvat Media Technologies/Sonaris Hall", browser->key);
    EXPECT_EQ(static_cast<KvMedia::IMediaCreateClient*>(controller.get()), browser->createClient);
    EXPECT_EQ(static_cast<KvMedia::IMediaSelectClient*>(controller.get()), browser->selectClient);
    EXPECT_EQ(std::vector<std::string>{"presets"}, browser->views);
    // The browser is made once per controller.
    FUnknown* view = nullptr;
    controller->createView("presets", nullptr, &view);
    EXPECT_EQ(2u, browser->views.size());
    EXPECT_EQ(kResultFalse, controller->createView("other", nullptr, &view));
}

TEST_F(PresetTest, ASavedPresetLoadsBackAndCarriesTheVst2Id)
{
    IPtr<FakeMediaItem> item = owned(new FakeMediaItem);
    IPtr<FakeAttributes> attributes = owned(new FakeAttributes);
    processorOf(*wrapper)->gain = 0.3f;
    ASSERT_EQ(kResultOk, controller->createItem(item.get(), attributes.get()));
    EXPECT_EQ((std::map<std::string, std::string>{{"Fx|KT508|OnlyRT|External|DSPBased", ""},
                                                  {"PlugInName", "Sonaris Hall"},
                                                  {"PlugInVendor", "Korvat Media Technologies"}}),
              attributes->values);
    EXPECT_EQ(1, files->closes);
    ASSERT_GE(item->bytes.size(), static_cast<size_t>(PresetFile::kHeaderSize));
    EXPECT_EQ("VST3", std::string(item->bytes.begin(), item->bytes.begin() + 4));
    char8 text[FUID::kTextSize] = {};
    kVst2Id.toString(text);
    EXPECT_EQ(text, std::string(item->bytes.begin() + 8, item->bytes.begin() + 40));
    IPtr<HostMediaItem> current = owned(controller->getCurrentItem());
    EXPECT_EQ(item.get(), current.get());

    processorOf(*wrapper)->gain = 0.9f;
    log.componentStateSeen = -1;
    IPtr<FakeMediaItem> other = owned(new FakeMediaItem);
    other->bytes = item->bytes;
    ASSERT_EQ(kResultOk, controller->selectItem(other.get()));
    EXPECT_FLOAT_EQ(0.3f, processorOf(*wrapper)->gain);
    EXPECT_FLOAT_EQ(0.3f, log.componentStateSeen) << "the controller follows the component";
    EXPECT_FLOAT_EQ(0.125f, log.controllerStateSeen) << "and gets its own state back";
    current = owned(controller->getCurrentItem());
    EXPECT_EQ(other.get(), current.get());
}

TEST_F(PresetTest, APresetOfAnotherIdOrADamagedFileIsRefusedAndChangesNothing)
{
    // One saved by the plug-in itself carries the processor's class id.
    auto own = owned(new MemoryStream);
    ASSERT_TRUE(
        PresetFile::saveToStream(own.get(), kProcessorId, wrapper->component(), wrapper->controller()));
    IPtr<FakeMediaItem> good = owned(new FakeMediaItem);
    auto valid = owned(new MemoryStream);
    processorOf(*wrapper)->gain = 0.2f;
    ASSERT_TRUE(PresetFile::saveToStream(valid.get(), kVst2Id, wrapper->component(), wrapper->controller()));
    processorOf(*wrapper)->gain = 0.7f;

    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    bad.emplace_back("processor id", own->content());
    std::vector<uint8_t> bytes = valid->content();
    bad.emplace_back("cut in the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
    // Two entries of 20 bytes end the file; the list must keep at least its first whole entry.
    bad.emplace_back("cut in the list", std::vector<uint8_t>(bytes.begin(), bytes.end() - 30));
    std::vector<uint8_t> offset = bytes;
    offset[40] = 0xFF; // the list beyond the file
    bad.emplace_back("list offset", offset);
    std::vector<uint8_t> size = bytes;
    size[bytes.size() - 40 + 12 + 7] = 0x7F; // the first chunk's size: huge
    bad.emplace_back("chunk size", size);
    bad.emplace_back("empty", std::vector<uint8_t>());
    for (const auto& [what, content] : bad) {
        IPtr<FakeMediaItem> item = owned(new FakeMediaItem);
        item->bytes = content;
        EXPECT_EQ(kResultFalse, controller->selectItem(item.get())) << what;
        EXPECT_FLOAT_EQ(0.7f, processorOf(*wrapper)->gain) << what;
        EXPECT_EQ(nullptr, IPtr<HostMediaItem>(owned(controller->getCurrentItem())).get()) << what;
    }
    good->bytes = bytes;
    EXPECT_EQ(kResultOk, controller->selectItem(good.get()));
    EXPECT_FLOAT_EQ(0.2f, processorOf(*wrapper)->gain);
}

TEST_F(PresetTest, TheSnapshotRestoresTheStateAndThePresetItemOfItsTime)
{
    EXPECT_EQ(kResultFalse, controller->restoreSnapshot()) << "no snapshot yet";
    IPtr<FakeMediaItem> item = owned(new FakeMediaItem);
    IPtr<FakeAttributes> attributes = owned(new FakeAttributes);
    processorOf(*wrapper)->gain = 0.4f;
    ASSERT_EQ(kResultOk, controller->createItem(item.get(), attributes.get()));
    ASSERT_EQ(kResultOk, controller->takeSnapshot());

    processorOf(*wrapper)->gain = 0.8f;
    lx62::extension::detachWrapper(wrapper.get()); // drops the current item
    EXPECT_EQ(nullptr, IPtr<HostMediaItem>(owned(controller->getCurrentItem())).get());
    ASSERT_EQ(kResultOk, controller->restoreSnapshot());
    EXPECT_FLOAT_EQ(0.4f, processorOf(*wrapper)->gain);
    EXPECT_EQ(item.get(), IPtr<HostMediaItem>(owned(controller->getCurrentItem())).get());
    // A second restore works from the start of the snapshot again.
    processorOf(*wrapper)->gain = 0.1f;
    ASSERT_EQ(kResultOk, controller->restoreSnapshot());
    EXPECT_FLOAT_EQ(0.4f, processorOf(*wrapper)->gain);
}

// ---------------------------------------------------------------------------------------------
// The editor window

class FakeWindow : public FObject, public HostWindow
{
public:
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult show() override { return kResultOk; }
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    tresult bringToFront(const char8*, const char8*, bool) override { return kResultOk; }
    LX62_HOST_SLOT_UNUSED(8)
    tresult setTitle(const char8*) override { return kResultOk; }
    tresult close() override { return kResultOk; }
    LX62_HOST_SLOT_UNUSED(11)
    tresult addCloseNotification(ICloseWindowNotification*) override { return kResultOk; }
    tresult removeCloseNotification(ICloseWindowNotification*) override { return kResultOk; }

    IPtr<IPlugController> controller;
    tresult editorAnswer = kNotInitialized;
    IPtr<FUnknown> editor;
};

// Makes a window of a template and, as the host does, asks its controller for the "editor" view.
class FakeSkins : public FObject, public HostSkinRegistry
{
public:
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    KORVAT_REFCOUNT_FROM(FObject)
    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    tresult registerSkin(void*, const char16*) override { return kResultOk; }
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    tresult createWindow(const char8* templateName, IPlugController* controller, HostWindow** window) override
    {
        templates.push_back(templateName);
        auto* made = new FakeWindow;
        made->controller = controller;
        if (IPtr<IViewBuilder> builder = queryInterfaceAs<IViewBuilder>(controller)) {
            FUnknown* view = nullptr;
            made->editorAnswer = builder->createView("editor", nullptr, &view);
            made->editor = owned(view);
        }
        *window = made;
        return kResultOk;
    }
    LX62_HOST_SLOT_UNUSED(9)
    tresult createView(const char8*, IPlugController*, FUnknown**) override { return kNotImplemented; }
    std::vector<std::string> templates;
};

TEST_F(WrapperTest, AnEditorWindowWithoutAPluginViewStillOpens)
{
    IPtr<CustomPaneVstPlugin> wrapper = bound();
    IPtr<FakeSkins> skins = owned(new FakeSkins);
    IPtr<HostWindow> window = lx62::extension::createEffectEditorWindow(wrapper.get(), skins.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(std::vector<std::string>{"ZelvaneVstEditor55"}, skins->templates) << "Tavorin 7.0.3";
    auto* made = static_cast<FakeWindow*>(window.get());
    EXPECT_EQ(kResultFalse, made->editorAnswer) << "the plug-in's controller has no view";
    EXPECT_FALSE(made->editor);
    FUnknown* control = reinterpret_cast<FUnknown*>(1);
    EXPECT_EQ(kResultFalse, made->controller->findControl("anything", &control));
    EXPECT_EQ(nullptr, control);
    EXPECT_FALSE(lx62::extension::createEffectEditorWindow(nullptr, skins.get()));
}

} // namespace
