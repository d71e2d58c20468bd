#include "framework/core/parameters/ZK2XParameterStorage.h"

#include "framework/core/effect/ZPluginCore.h"
#include "platform/com/ComObject.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using lx62::com::ComPtr;
using lx62::com::make;
using lx62::testsupport::FakeParmlink;

namespace {

// The two families of device numbers.
const ZDeviceLinkRules kStripRules{.bound = 101, .combinedSwitch = 102};
const ZDeviceLinkRules kAmpRules{.bound = 177, .combinedSwitch = 178};

float linearFrom(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

float linearTo(float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}

void meterText(float plain, char* text)
{
    std::strcpy(text, plain > 0.5f ? "hot" : "cold");
}

const ZValueConverter kLinear{nullptr, linearFrom, linearTo};
const ZValueConverter kMeterConverter{meterText, linearFrom, linearTo};
const char* const kTypeItems[] = {"A", "B", "C", nullptr};
const char* const kSwitchItems[] = {"Off", "On", nullptr};

enum Param
{
    kLevel, // device id 10
    kType,  // device id 20, a list
    kBypass,
    kRaw, // no device parameter
    kAmp, // device id 176: a device parameter only in amp builds
    kParamCount
};

const ZParameterDef kDefs[kParamCount] = {
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Level", "dB", &kLinear, nullptr, 0},
    {kParameterList, 0.0f, 2.0f, 0.0f, "Type", "", nullptr, kTypeItems, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "Bypass", "", nullptr, kSwitchItems, kParameterIsBypass},
    {kParameterContinuous, 0.0f, 100.0f, 0.0f, "Raw", "", &kLinear, nullptr, 0},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Amp", "", &kLinear, nullptr, 0},
};

const ZParameterDef kMeterDefs[] = {
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "In", "dB", &kMeterConverter, nullptr, 0},
};

class TestStorage : public ZK2XParameterStorage
{
public:
    struct Copy
    {
        ILXParmlink* from;
        uint16_t fromChannel;
        ILXParmlink* to;
        uint16_t toChannel;
    };

    explicit TestStorage(const ZDeviceLinkRules& rules) : ZK2XParameterStorage(rules)
    {
        std::vector<ZParameterInfo> infos;
        for (const ZParameterDef& def : kDefs) {
            infos.push_back(makeParameterInfo(def));
        }
        const float initial[kParamCount] = {};
        const ZProgramInfo program{"Init", initial};
        initialize(infos.data(), &program, 1, kParamCount);
        const ZDeviceIdMapEntry map[] = {{kLevel, 10},        {kType, 20}, {kBypass, rules.combinedSwitch},
                                         {kRaw, kNoDeviceId}, {kAmp, 176}, {kDeviceIdMapEnd, 0}};
        setDeviceIdMap(map);
        refreshAllFromDevice();
        const ZParameterInfo meter = makeParameterInfo(kMeterDefs[0]);
        setMeterInfo(&meter, 1);
    }

    int32_t getEffectType() const override { return 3; }
    void copyDeviceValues(ILXParmlink* from, uint16_t fromChannel, ILXParmlink* to, uint16_t toChannel,
                          uint8_t) override
    {
        copies.push_back({from, fromChannel, to, toChannel});
    }

    std::vector<Copy> copies;
};

class CountingObserver : public IMemObserver, public IMeterObserver
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    ULONG STDMETHODCALLTYPE Release() override { return --count; }
    HRESULT STDMETHODCALLTYPE notify(uint16_t, uint16_t, int32_t, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE notify(const int32_t*, uint32_t) override { return S_OK; }
    ULONG count = 1; // the test's own
};

class RecordingCore : public ZPluginCore
{
public:
    RecordingCore() : ZPluginCore(nullptr) {}
    void setParameter(int32_t index, float plain) override { received.emplace_back(index, plain); }
    std::vector<std::pair<int32_t, float>> received;
};

// Fills a device memory with values for the mapped ids at one element.
void fillDevice(FakeParmlink& device, uint16_t element, int32_t level, int32_t type)
{
    device.setRange(10, 0, 127);
    device.setRange(20, 0, 2);
    device.setRange(176, 0, 10);
    device.poke(10, element, level);
    device.poke(20, element, type);
    device.poke(176, element, 7);
    device.setDefault(10, element, 100);
    device.setDefault(20, element, 1);
}

class K2XStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fallback = make<FakeParmlink>();
        other = make<FakeParmlink>();
        fillDevice(*fallback.get(), 0, 64, 2);
        fillDevice(*other.get(), 3, 32, 0);
    }

    // The processor's initialisation: link mode 1, observers, then the fallback.
    void link()
    {
        storage.setLinkMode(1);
        storage.addMemObserver(&observer);
        storage.addMeterObserver(&observer);
        storage.setFallbackProvider(fallback.get());
    }

    ComPtr<FakeParmlink> fallback;
    ComPtr<FakeParmlink> other;
    TestStorage storage{kStripRules};
    CountingObserver observer;
};

TEST_F(K2XStorage, WithoutProviderReadsNothingAndWritesNothing)
{
    EXPECT_EQ(storage.getProvider(), nullptr);
    EXPECT_FALSE(storage.hasDeviceAccess());
    EXPECT_EQ(storage.getDeviceValue(10), 0);
    EXPECT_EQ(storage.getDeviceDefault(10), 0);
    storage.setDeviceValue(10, 5);
    EXPECT_TRUE(fallback->writes().empty());
    storage.setLinkMode(1);
    EXPECT_TRUE(storage.hasDeviceAccess());
}

TEST_F(K2XStorage, FallbackBecomesProviderAndObserversSitAtEveryDeviceId)
{
    link();
    EXPECT_EQ(storage.getProvider(), fallback.get());
    EXPECT_EQ(storage.getChannel(), 0);
    // Ids 10 and 20 only: the switch (102), 0xFFFF and 176 lie at or above the bound.
    const std::vector<FakeParmlink::Registration> expected = {{10, 0, &observer}, {20, 0, &observer}};
    EXPECT_EQ(fallback->registrations(), expected);
    EXPECT_EQ(fallback->meterObservers(), std::vector<IMeterObserver*>{&observer});
    EXPECT_FLOAT_EQ(storage.getPlain(kLevel), 64.0f);
    EXPECT_FLOAT_EQ(storage.getPlain(kType), 2.0f);
    EXPECT_TRUE(storage.copies.empty()); // link mode 1 copies nothing
}

TEST_F(K2XStorage, SwitchingProviderMovesObserversAndRefreshes)
{
    link();
    storage.setProvider(nullptr, 5, 0); // the fallback already, at element 0
    EXPECT_EQ(storage.getChannel(), 0);
    EXPECT_EQ(fallback->registrationsAt(0), 2);

    storage.setProvider(other.get(), 3, 0);
    EXPECT_EQ(storage.getProvider(), other.get());
    EXPECT_EQ(storage.getChannel(), 3);
    EXPECT_TRUE(fallback->registrations().empty());
    EXPECT_TRUE(fallback->meterObservers().empty());
    EXPECT_EQ(other->registrationsAt(3), 2);
    EXPECT_EQ(other->meterObservers().size(), 1u);
    EXPECT_FLOAT_EQ(storage.getPlain(kLevel), 32.0f);
    EXPECT_FLOAT_EQ(storage.getPlain(kType), 0.0f);

    storage.setProvider(fallback.get(), 9, 0); // the fallback always sits at element 0
    EXPECT_EQ(storage.getChannel(), 0);
    EXPECT_EQ(fallback->registrationsAt(0), 2);
    EXPECT_TRUE(other->registrations().empty());
}

TEST_F(K2XStorage, LinkModeZeroCopiesDeviceValuesToTheNewPlace)
{
    storage.setFallbackProvider(fallback.get());
    storage.setProvider(other.get(), 3, 0);
    ASSERT_EQ(storage.copies.size(), 2u);
    EXPECT_EQ(storage.copies[1].from, fallback.get());
    EXPECT_EQ(storage.copies[1].to, other.get());
    EXPECT_EQ(storage.copies[1].toChannel, 3);

    // A new fallback while another provider is in use: stored, copied from, not made current.
    auto third = make<FakeParmlink>();
    storage.setFallbackProvider(third.get());
    EXPECT_EQ(storage.getProvider(), other.get());
    EXPECT_EQ(storage.getFallbackProvider(), third.get());
    EXPECT_EQ(storage.copies.back().from, third.get());
}

TEST_F(K2XStorage, ClearingTheFallbackUnregistersAndReleasesEverything)
{
    link();
    const ULONG linked = fallback->references();
    storage.setFallbackProvider(nullptr);
    EXPECT_EQ(storage.getProvider(), nullptr);
    EXPECT_TRUE(fallback->registrations().empty());
    EXPECT_TRUE(fallback->meterObservers().empty());
    EXPECT_EQ(fallback->references(), linked - 2); // provider and fallback references
    EXPECT_EQ(observer.count, 3u);                 // the test's and the storage's two lists
}

TEST_F(K2XStorage, RemovingAnUnlistedObserverReleasesNothing)
{
    link();
    CountingObserver stranger;
    storage.removeMemObserver(&stranger);
    storage.removeMeterObserver(&stranger);
    EXPECT_EQ(stranger.count, 1u);
    storage.removeMemObserver(&observer);
    storage.removeMeterObserver(&observer);
    EXPECT_EQ(observer.count, 1u);
    EXPECT_TRUE(fallback->registrations().empty());
    EXPECT_TRUE(fallback->meterObservers().empty());
}

TEST_F(K2XStorage, RefreshTakesRangeStepDefaultAndFeedsTheListener)
{
    RecordingCore core;
    storage.setFallbackProvider(fallback.get());
    storage.setListener(&core);
    EXPECT_FLOAT_EQ(storage.getMaximum(kLevel), 127.0f);
    EXPECT_FLOAT_EQ(storage.getStep(kLevel), 1.0f / 127.0f); // continuous: 1 / (max - min)
    EXPECT_FLOAT_EQ(storage.getStep(kType), 1.0f / 3.0f);    // list: 1 / (max - min + 1)
    EXPECT_FLOAT_EQ(storage.getLoadedPlain(kLevel), 100.0f);
    EXPECT_FLOAT_EQ(storage.getLoadedPlain(kType), 1.0f);
    const std::vector<std::pair<int32_t, float>> expected = {{kLevel, 64.0f}, {kType, 2.0f}};
    EXPECT_EQ(core.received, expected);
}

TEST_F(K2XStorage, SingleValueRangeKeepsAFiniteStep)
{
    auto device = make<FakeParmlink>(); // no range for 20: a failed range query leaves 0 .. 0
    device->setRange(10, 5, 5);
    device->poke(10, 0, 5);
    storage.setFallbackProvider(device.get());
    for (int32_t index : {kLevel, kType}) {
        EXPECT_TRUE(std::isfinite(storage.getStep(index))) << index;
    }
    EXPECT_FALSE(std::isnan(storage.getNormalized(kType)));
}

TEST_F(K2XStorage, IdMapLookups)
{
    EXPECT_EQ(storage.deviceIdToIndex(20), kType);
    EXPECT_EQ(storage.deviceIdToIndex(21), kDeviceIdMapEnd);
    EXPECT_EQ(storage.indexToDeviceId(kRaw), -1); // 0xFFFF as int16
    EXPECT_EQ(storage.indexToDeviceId(99), -1);
    EXPECT_EQ(storage.indexToDeviceId(kBypass), 102);
    EXPECT_EQ(storage.getDeviceIdMap().size(), 5u);
    int object = 0;
    const ZObjectMapEntry objects[] = {{7, &object}, {0, &object}, {8, &object}};
    storage.setObjectMap(objects);
    EXPECT_EQ(storage.findObject(7), &object);
    EXPECT_EQ(storage.findObject(8), nullptr);
}

TEST_F(K2XStorage, DeviceTextsAndTheirFallbacks)
{
    fallback->setText(10, 64, u"-3.0");
    fallback->setText(102, 1, u"Crunch"); // another parameter of the device under the switch's id
    storage.setFallbackProvider(fallback.get());
    char text[256];
    storage.valueToText(kLevel, 64.0f, text, 255);
    EXPECT_STREQ(text, "-3.0");
    storage.valueToText(kLevel, 65.0f, text, 255); // no device text
    EXPECT_STREQ(text, "65");
    storage.valueToText(kRaw, 42.9f, text, 255);
    EXPECT_STREQ(text, "42");
    storage.valueToText(kBypass, 1.0f, text, 255);
    EXPECT_STREQ(text, "On");
    storage.valueToText(kBypass, 0.0f, text, 255);
    EXPECT_STREQ(text, "Off");
    for (uint16_t id : fallback->textQueries()) {
        EXPECT_LT(id, 101) << "asked the device for a text of id " << id;
    }

    float plain = 0.0f;
    EXPECT_TRUE(storage.textToPlain(kLevel, "-3.0", &plain));
    EXPECT_FLOAT_EQ(plain, 64.0f);
    EXPECT_TRUE(storage.textToPlain(kLevel, "12", &plain)); // the device cannot: the base parses
    EXPECT_FLOAT_EQ(plain, 12.0f);
    const std::string longText(300, '7');
    EXPECT_FALSE(storage.textToPlain(kLevel, (longText + "x").c_str(), &plain));
}

TEST_F(K2XStorage, WithoutProviderTextsComeFromTheBase)
{
    char text[256];
    storage.valueToText(kType, 1.0f, text, 255);
    EXPECT_STREQ(text, "B");
}

TEST_F(K2XStorage, DisplayValueReadsNumbersKiloAndInfinity)
{
    struct Case
    {
        std::u16string text;
        float expected;
    };
    const Case cases[] = {
        {u"12", 12.0f},    {u"-3.5", -3.5f}, {u"1.2k", 1200.0f}, {u"1.2K", 1200.0f}, {u"1.2 k", 9.0f},
        {u"1.2kHz", 9.0f}, {u"5dB", 9.0f},   {u"abc", 9.0f},     {u"", 9.0f},        {u"k", 9.0f},
    };
    storage.setFallbackProvider(fallback.get());
    for (const Case& c : cases) {
        fallback->setText(10, 9, c.text);
        EXPECT_FLOAT_EQ(storage.deviceDisplayValue(kLevel, 9), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
    fallback->setText(10, 9, u"\u221E");
    EXPECT_EQ(storage.deviceDisplayValue(kLevel, 9), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(storage.deviceDisplayValue(kLevel, 8), 8.0f); // no text
    EXPECT_FLOAT_EQ(storage.deviceDisplayValue(kRaw, 9), 9.0f);
    fallback->setText(10, 64, u"2k");
    EXPECT_FLOAT_EQ(storage.currentDeviceDisplayValue(kLevel), 2000.0f);
}

TEST_F(K2XStorage, WideToNarrowSpellsInfinityAndKeepsTheBound)
{
    char buffer[16];
    storage.wideToNarrow(u"-\u221E dB", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-INF dB");
    storage.wideToNarrow(u"\u221E", buffer, 2);
    EXPECT_STREQ(buffer, "I");
    std::memset(buffer, 'x', sizeof buffer);
    storage.wideToNarrow(u"\u00E9t\u0141", buffer, 4); // low 8 bits of each unit
    EXPECT_EQ(std::string(buffer), std::string("\xE9tA"));
    std::memset(buffer, 'x', sizeof buffer);
    storage.wideToNarrow(u"abcdef", buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
}

TEST_F(K2XStorage, DeviceWritesOnlyOnChangeAndBelowTheBound)
{
    storage.setFallbackProvider(fallback.get());
    storage.setDeviceValue(10, 64); // the device holds it already
    storage.setDeviceValue(102, 1);
    storage.setDeviceValue(kNoDeviceId, 1);
    EXPECT_TRUE(fallback->writes().empty());
    storage.setDeviceValue(10, 3);
    EXPECT_EQ(fallback->writes(), (std::vector<FakeParmlink::Write>{{10, 0, 3}}));
    EXPECT_EQ(storage.getDeviceValue(10), 3);
    EXPECT_EQ(storage.getDeviceDefault(10), 100);
    EXPECT_EQ(storage.getDeviceValue(176), 0);
}

TEST_F(K2XStorage, MetersAndTheirTexts)
{
    ASSERT_EQ(storage.getMeterDescriptors().size(), 1u);
    EXPECT_EQ(storage.getMeterDescriptors()[0].name, "In");
    char text[256];
    storage.meterNormalizedToText(0, 0.9f, text, 255);
    EXPECT_STREQ(text, "hot");
    std::strcpy(text, "keep");
    storage.meterValueToText(1, 0.9f, text, 255);
    EXPECT_STREQ(text, "keep");
    EXPECT_FLOAT_EQ(storage.meterFromNormalized(5, 0.25f), 0.25f);
    EXPECT_EQ(storage.meterDeviceIndex(0), -1);
    storage.startMeters(); // no provider: nothing
    storage.setFallbackProvider(fallback.get());
    storage.startMeters();
    EXPECT_EQ(fallback->meterStarts(), 1);
}

class K2XStorageBuild : public ::testing::TestWithParam<ZDeviceLinkRules>
{
};

TEST_P(K2XStorageBuild, Id176IsADeviceParameterOnlyInAmpBuilds)
{
    const bool amp = GetParam().bound == kAmpRules.bound;
    auto device = make<FakeParmlink>();
    fillDevice(*device.get(), 0, 1, 1);
    TestStorage storage(GetParam());
    CountingObserver observer;
    storage.addMemObserver(&observer);
    storage.setFallbackProvider(device.get());
    const std::vector<FakeParmlink::Registration> listed = device->registrations();
    const bool observed176 =
        std::any_of(listed.begin(), listed.end(), [](const auto& r) { return r.param == 176; });
    EXPECT_EQ(observed176, amp);
    EXPECT_FLOAT_EQ(storage.getPlain(kAmp), amp ? 7.0f : 0.0f);
    // The combined switch is never observed in any build.
    for (const auto& r : listed) {
        EXPECT_NE(r.param, GetParam().combinedSwitch);
    }
    storage.setFallbackProvider(nullptr);
    storage.removeMemObserver(&observer);
}

INSTANTIATE_TEST_SUITE_P(Builds, K2XStorageBuild, ::testing::Values(kStripRules, kAmpRules));

} // namespace
