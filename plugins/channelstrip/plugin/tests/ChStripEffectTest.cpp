// The strip's parameter texts, its storage without a device, and the effect hub's morphing,
// bypass coupling and state, in process.
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"
#include "plugins/channelstrip/dsp/MeterScales.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"
#include "protocol/PluginParamNames.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace lx62::chstrip;
using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

class ChStripEffectTest : public ::testing::Test
{
protected:
    ChStripEffectTest() : factory(ChannelStripLayout::Stereo)
    {
        effect.reset(static_cast<ZChannel_StripEffect*>(factory.createEffect(nullptr)));
        factory.createParameterStorage(effect.get(), 2);
        effect->installCore(factory.createPluginCore(effect.get()));
        storage = effect->getParameterStorage();
    }

    void set(int index, int step)
    {
        effect->updateParameter(index, storage->toNormalized(index, float(step)));
    }
    int plain(int index) const { return int(storage->getPlain(index)); }
    std::string text(int index, float plain)
    {
        char buffer[256] = {};
        storage->valueToText(index, plain, buffer, sizeof buffer - 1);
        return buffer;
    }

    ZKvpPluginFactory factory;
    std::unique_ptr<ZChannel_StripEffect> effect;
    ZParameterStorageBase* storage = nullptr;
};

TEST_F(ChStripEffectTest, DisplayTexts)
{
    EXPECT_EQ(" INF", text(kCsRatio, 120));
    EXPECT_EQ(" 1.00k", text(kCsLowFrequency, 72));
    EXPECT_EQ("950.0", text(kCsLowFrequency, 71));
    EXPECT_EQ(" 0.000", text(kCsThresholdOffset, 0));
    EXPECT_EQ(" 1.000", text(kCsThresholdOffset, 200));
    EXPECT_EQ("Middle", text(kCsKnee, 1));
    EXPECT_EQ("On", text(kCsBypass, 1));
    EXPECT_EQ(gainReductionStep(8190), 36);
    EXPECT_EQ(gainReductionStep(8189), 35);
    EXPECT_EQ(gainReductionStep(0), 0);
    EXPECT_EQ(levelStep(8191), 34);
    EXPECT_EQ(levelStep(8170), 33);
    EXPECT_EQ(levelStep(1000), 0);
}

// The strip's meter values rest at 0 whichever source feeds them: a device reading and the core's
// position of the same level give one value, and the host reads the same text from either.
TEST_F(ChStripEffectTest, DeviceReadingsAndCorePositionsShareOneMeterScale)
{
    auto* strip = dynamic_cast<ZK2XParameterStorage*>(storage);
    ASSERT_NE(strip, nullptr);
    const auto decibels = [](double db) { return std::pow(10.0, db / 20.0); };
    const auto reduction = [](double gain) { return 1.0 - ChannelStripMeters::gainToMeterPosition36(gain); };
    const struct
    {
        int meter;
        float reading; // the device's, 13-bit
        double core;   // the core's position of the same level
        const char* text;
    } cases[] = {
        {0, 8190, reduction(1.0), "0"},
        {0, 7591, reduction(decibels(-5.5)), "-5.666"},
        {0, 0, reduction(decibels(-30.0)), "-24.0"},
        {1, 0, ChannelStripMeters::levelToMeterPosition34(0.0), "-oo"},
        {1, 6122, ChannelStripMeters::levelToMeterPosition34(decibels(-19.5)), "-20"},
        {2, 8000, ChannelStripMeters::levelToMeterPosition34(decibels(-1.0)), "-3"},
        {2, 8191, ChannelStripMeters::levelToMeterPosition34(1.5), "OVER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const float normalized = strip->meterToNormalized(c.meter, c.reading);
        EXPECT_FLOAT_EQ(normalized, static_cast<float>(c.core));
        char text[256] = {};
        strip->meterNormalizedToText(c.meter, normalized, text, 255);
        EXPECT_STREQ(text, c.text);
    }
    // At rest: no reduction, silence.
    const char* rest[] = {"0", "-oo", "-oo"};
    for (int meter = 0; meter < 3; ++meter) {
        char text[256] = {};
        strip->meterNormalizedToText(meter, 0.0f, text, 255);
        EXPECT_STREQ(text, rest[meter]) << meter;
    }
}

TEST_F(ChStripEffectTest, StorageWithoutDevice)
{
    auto* strip = dynamic_cast<ZChannel_StripStorage*>(storage);
    ASSERT_NE(strip, nullptr);
    uint8_t block[kMorphBlockSize] = {};
    effect->writeMorphBlock(block, kMorphBlockSize);
    EXPECT_EQ(kMorphNoProvider, strip->sendMorphData("x", block, kMorphBlockSize));
    char name[256] = "kept";
    strip->readMorphName(name);
    EXPECT_STREQ("kept", name);
    EXPECT_EQ(20, strip->meterDeviceIndex(0));
    EXPECT_EQ(28, strip->meterDeviceIndex(1));
    EXPECT_EQ(30, strip->meterDeviceIndex(2));
    EXPECT_EQ(-1, strip->meterDeviceIndex(3));
    ZChannel_StripStorage mono(ChannelStripLayout::Mono);
    EXPECT_EQ(28, mono.meterDeviceIndex(1));
    EXPECT_EQ(-1, mono.meterDeviceIndex(2));
    EXPECT_EQ(0, mono.getEffectType());
}

// The device's display texts read back as numbers: frequencies with "k", the ratio's infinity
// sign (narrowed to "INF"), and nothing that is no plain decimal number.
// The mixer's effect panels name a device parameter as the plug-in does, from one table: it holds
// the strip's names and units; the two nameless offsets and the combined bypass stay out of it.
TEST(ChStripStorage, TheSharedNamesAreTheStripsOwn)
{
    for (const ZDeviceIdMapEntry* e = kChStripDeviceIdMap; e->index != kDeviceIdMapEnd; ++e) {
        const ZParameterDef& row = kChStripParameterDefs[e->index];
        const lx62::protocol::PluginParamName* named = lx62::protocol::pluginParamName(uint16_t(e->deviceId));
        if (row.name[0] == 0 || (row.flags & kParameterIsBypass) != 0) {
            EXPECT_TRUE(named == nullptr || std::strcmp(named->name, row.name) != 0) << e->deviceId;
            continue;
        }
        ASSERT_NE(named, nullptr) << row.name;
        EXPECT_STREQ(named->name, row.name);
        EXPECT_STREQ(named->unit, row.units) << row.name;
    }
}

TEST(ChStripStorage, DeviceTextsReadAsNumbers)
{
    struct Case
    {
        int index;
        int32_t value;
        std::u16string text;
        float expected;
    };
    const Case cases[] = {
        {12, 84, u" 2.00k", 2000.0f},   // Mid F
        {10, 115, u" 12.5K", 12500.0f}, // High F, the suffix in any case
        {15, 40, u"950.0", 950.0f},     // Low F below 1 kHz
        {8, 5, u" 2.00k", 5.0f},        // Side Chain G is no frequency: the device value
        {3, 120, u"\u221E", 3000.0f},   // Ratio INF as the server writes it
        {3, 120, u"INF", 3000.0f},      {3, 119, u"500", 500.0f},
        {8, 7, u"\u221E", 7.0f}, // infinity only for the ratio
        {8, 100, u"-12.0", -12.0f},     {0, 100, u" 5.00", 5.0f},
        {4, 2, u"Hard", 2.0f},  // a list text: the device value
        {12, 9, u"1e3", 9.0f},  // no exponents
        {12, 9, u"0x10", 9.0f}, // no hexadecimal
        {12, 9, u"nan", 9.0f},          {12, 9, u"", 9.0f},
    };
    ZChannel_StripStorage strip(ChannelStripLayout::Stereo);
    EXPECT_EQ(84.0f, strip.deviceDisplayValue(12, 84)); // no provider and no texts: the step
    ComPtr<FakeParmlink> device = lx62::com::make<FakeParmlink>();
    strip.setFallbackProvider(device.get());
    const uint16_t ids[] = {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61, 62, 63};
    for (const Case& c : cases) {
        device->setText(ids[c.index], c.value, c.text);
        EXPECT_EQ(c.expected, strip.deviceDisplayValue(c.index, c.value))
            << "index " << c.index << " value " << c.value;
    }
    strip.setFallbackProvider(nullptr);
}

// Moving the strip from one device memory to another copies name, morph table, morph position
// and the FX values in that order, from the initial image only when the source is connected and
// the flag asks for it.
TEST(ChStripStorage, CopyDeviceValuesOrderAndSource)
{
    ZChannel_StripStorage strip(ChannelStripLayout::Mono);
    ComPtr<FakeParmlink> from = lx62::com::make<FakeParmlink>();
    ComPtr<FakeParmlink> to = lx62::com::make<FakeParmlink>();
    from->poke(44, 1, 77);
    from->pokeInitial(44, 1, 100);
    from->poke(kMorphSystemName, 1, 'W');
    from->poke(kMorphTableFirst + 16, 1 * 9 + 8, 180);
    from->poke(kFxMorphValue, 1, 30);

    std::vector<std::pair<uint16_t, uint16_t>> expected;
    for (int i = 0; i < 256; ++i)
        expected.emplace_back(kMorphSystemName, 2);
    for (uint16_t column = 0; column < kMorphColumns; ++column)
        for (uint16_t row = 0; row < kMorphBlockRows; ++row)
            expected.emplace_back(uint16_t(kMorphTableFirst + column), uint16_t(2 * 9 + row));
    expected.emplace_back(kFxMorphValue, 2);
    for (uint16_t id = 43; id <= 63; ++id)
        if (id != kFxMorphValue)
            expected.emplace_back(id, 2);

    auto copied = [&](uint8_t flag) {
        to->clearLog();
        strip.copyDeviceValues(from.get(), 1, to.get(), 2, flag);
        std::vector<std::pair<uint16_t, uint16_t>> order;
        for (const FakeParmlink::Write& write : to->writes()) {
            order.emplace_back(write.param, write.element);
            EXPECT_TRUE(write.send);
        }
        EXPECT_EQ(expected, order);
        return to->peek(44, 2);
    };
    EXPECT_EQ(77, copied(0));
    EXPECT_EQ(77, copied(1)); // not connected: the current image
    EXPECT_EQ('W', to->peek(kMorphSystemName, 2));
    EXPECT_EQ(180, to->peek(kMorphTableFirst + 16, 2 * 9 + 8));
    EXPECT_EQ(30, to->peek(kFxMorphValue, 2));
    ASSERT_EQ(S_OK, from->connect());
    EXPECT_EQ(77, copied(0));
    EXPECT_EQ(100, copied(1)); // connected and asked for: the initial image

    // The same memory, or none on either side: nothing.
    from->clearLog();
    strip.copyDeviceValues(from.get(), 1, from.get(), 2, 0);
    strip.copyDeviceValues(nullptr, 1, to.get(), 2, 0);
    to->clearLog();
    strip.copyDeviceValues(from.get(), 1, nullptr, 2, 0);
    EXPECT_TRUE(from->writes().empty());
    EXPECT_TRUE(to->writes().empty());
}

TEST_F(ChStripEffectTest, MorphAppliesAndInterpolatesRows)
{
    for (int row = 0; row <= 8; ++row) {
        set(kCsMorph, row * 15);
        for (int k = 0; k < kMorphColumns; ++k)
            EXPECT_EQ(kBasicMorphTable[row * kMorphColumns + k], plain(k + 1)) << row << " " << k;
    }
    set(kCsMorph, 7); // x = 0.4667 between 184 and 165
    EXPECT_EQ(175, plain(kCsAttack));
    EXPECT_TRUE(effect->takeMorphingFlag());
    EXPECT_FALSE(effect->takeMorphingFlag());
}

TEST_F(ChStripEffectTest, MorphSkipsUndefinedRows)
{
    int16_t table[kMorphTableSize];
    std::memcpy(table, kBasicMorphTable, sizeof table);
    for (int r = 3; r <= 5; ++r)
        table[r * kMorphColumns] = -1;
    uint8_t block[kMorphBlockSize] = {};
    writeMorphBlock(table, block, kMorphBlockSize);
    effect->readMorphBlock(block, kMorphBlockSize);
    set(kCsMorph, 60); // row 4 undefined: row 2
    EXPECT_EQ(kBasicMorphTable[2 * kMorphColumns + 1], plain(kCsRelease));
    set(kCsMorph, 67); // between rows 2 and 6, weight 0.4667
    const int l = kBasicMorphTable[2 * kMorphColumns + 1], h = kBasicMorphTable[6 * kMorphColumns + 1];
    EXPECT_EQ(int(float(h - l) * (67.0f / 15.0f - 4.0f) + float(l)), plain(kCsRelease));
}

TEST_F(ChStripEffectTest, BypassSwitchesAreCoupled)
{
    set(kCsBypass, 1);
    EXPECT_EQ(1, plain(kCsEqualizerBypass));
    EXPECT_EQ(1, plain(kCsCompressorBypass));
    set(kCsCompressorBypass, 0);
    EXPECT_EQ(0, plain(kCsBypass));
    set(kCsCompressorBypass, 1);
    EXPECT_EQ(1, plain(kCsBypass));
}

TEST_F(ChStripEffectTest, StateRoundTripAndRefusal)
{
    set(kCsDrive, 150);
    effect->setMorphName("Round Trip");
    std::vector<uint8_t> bytes(kChunkFileSize);
    Korvat::ZMemoryStream out(bytes.data(), kChunkFileSize);
    ASSERT_EQ(0, effect->getState(&out));
    ASSERT_EQ(kChunkFileSize, out.getSize());
    EXPECT_EQ(kChunkFileSize, effect->getStateSize());

    set(kCsDrive, 10);
    effect->setMorphName("Other");
    Korvat::ZMemoryStream in(bytes.data(), kChunkFileSize, kChunkFileSize);
    ASSERT_EQ(0, effect->checkState(&in));
    in.seek(0, Korvat::ZStream::kFromStart);
    ASSERT_EQ(0, effect->setState(&in));
    EXPECT_EQ(150, plain(kCsDrive));
    EXPECT_STREQ("Round Trip", effect->getMorphName());

    bytes[4] = 0xFF; // outer size past the data
    Korvat::ZMemoryStream broken(bytes.data(), kChunkFileSize, kChunkFileSize);
    EXPECT_NE(0, effect->setState(&broken));
    EXPECT_NE(std::string::npos, std::string(effect->lastStateError()).find("The chunk size is abnormal."));
    EXPECT_EQ(150, plain(kCsDrive));
}

TEST_F(ChStripEffectTest, MorphBlockOfAnotherSizeOrMagicIsIgnored)
{
    uint8_t block[kMorphBlockSize] = {};
    std::memcpy(block, "VLRX", 4);
    effect->readMorphBlock(block, kMorphBlockSize);
    effect->readMorphBlock(block, 511);
    EXPECT_EQ(kBasicMorphTable[0], effect->getTableValue(0, 0));
    EXPECT_EQ(-1, effect->getTableValue(10, 0));
    EXPECT_EQ(-2, effect->getColumnParameter(0, 17));
    EXPECT_FALSE(effect->isRowDefined(9));
}

// The library comes from the user's XDG documents folder; a restored name marks its file current.
TEST(ChStripLibrary, RestoredNameMarksTheLibraryFile)
{
    const std::filesystem::path docs =
        std::filesystem::temp_directory_path() / ("lx62_chstrip_docs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(docs / "Zelvane" / "VLRD");
    {
        std::vector<uint8_t> block(kMorphBlockSize, 0);
        writeMorphBlock(kBasicMorphTable, block.data(), kMorphBlockSize);
        std::ofstream out(docs / "Zelvane" / "VLRD" / "Round Trip.vld", std::ios::binary);
        out.write(reinterpret_cast<const char*>(block.data()), kMorphBlockSize);
    }
    ::setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    ZKvpPluginFactory factory(ChannelStripLayout::Mono);
    std::unique_ptr<ZChannel_StripEffect> effect(
        static_cast<ZChannel_StripEffect*>(factory.createEffect(nullptr)));
    factory.createParameterStorage(effect.get(), 1);
    effect->installCore(factory.createPluginCore(effect.get()));
    ::unsetenv("XDG_DOCUMENTS_DIR");

    VLRD_Manager* library = nullptr;
    ASSERT_TRUE(effect->getProperty(kPropertyMorphLibrary, &library));
    ASSERT_NE(nullptr, library);
    ASSERT_EQ(1u, library->getFlatList().size());
    EXPECT_EQ(nullptr, library->getCurrent());

    effect->setMorphName("Round Trip");
    std::vector<uint8_t> bytes(kChunkFileSize);
    Korvat::ZMemoryStream out(bytes.data(), kChunkFileSize);
    ASSERT_EQ(0, effect->getState(&out));
    Korvat::ZMemoryStream in(bytes.data(), kChunkFileSize, kChunkFileSize);
    ASSERT_EQ(0, effect->setState(&in));
    ASSERT_NE(nullptr, library->getCurrent());
    EXPECT_EQ("Round Trip", library->getCurrent()->getName());
    std::filesystem::remove_all(docs);
}

} // namespace

// The framework's factory accessor needs the module's creator; the test is the stereo build.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(ChannelStripLayout::Stereo);
}
