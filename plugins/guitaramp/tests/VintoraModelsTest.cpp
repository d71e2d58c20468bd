// The four models' tables as the framework reads them: identity and class ids, parameter rows,
// programs, texts without a device link, the map onto the device memory and the meter rows.
#include "plugins/guitaramp/plugin/VintoraModels.h"
#include "plugins/guitaramp/plugin/VintoraPlugin.h"
#include "protocol/PluginParamNames.h"
#include "sdk/vst/Vst2ClassId.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string classIdText(const Korvat::FUID& id)
{
    char text[Korvat::FUID::kTextSize] = {};
    id.toString(text);
    return text;
}

std::unique_ptr<ZVintoraStorage> standaloneStorage(VintoraModelId id)
{
    return std::unique_ptr<ZVintoraStorage>(createVintoraStorage(vintoraModel(id), nullptr));
}

std::string valueText(ZVintoraStorage& storage, int32_t index, float plain)
{
    // The length counts the characters; the terminator goes after them.
    char text[256] = {};
    storage.valueToText(index, plain, text, sizeof text - 1);
    return text;
}

TEST(VintoraModels, IdentityAndClassIds)
{
    const struct
    {
        VintoraModelId id;
        const char* name;
        const char* uniqueId;
        int32_t effectNumber;
        int32_t parameters;
        int32_t bypass;
        const char* processor;
        const char* controller;
    } cases[] = {
        {kVintoraLead, "Vintora - LEAD", "dg03", 7, 9, 8, "AA67692794E74EA5A6DDDE0F88E30C22",
         "BBEBB18231E540108D40ABB587BB60F3"},
        {kVintoraCrunch, "Vintora - CRUNCH", "dg02", 6, 8, 7, "AABCB98C315B4E398214B4116918765A",
         "BBAA53A7FFCF465DA012EB226BE971BF"},
        {kVintoraClean, "Vintora - CLEAN", "dg01", 5, 12, 11, "AA0F2796AB9A48AE9EED903E0FFA8E6E",
         "BB896EA841754512A7F4F79421194D37"},
        {kVintoraDrive, "Vintora - DRIVE", "dg04", 8, 9, 8, "CAAD88EFC71D4BCAB6CFAF4DF7B44833",
         "BB7B4B94F0A74D97B7AC7747BABB74EA"},
    };
    for (const auto& c : cases) {
        const VintoraModel& m = vintoraModel(c.id);
        EXPECT_STREQ(m.name, c.name);
        const int32_t unique =
            (c.uniqueId[0] << 24) | (c.uniqueId[1] << 16) | (c.uniqueId[2] << 8) | c.uniqueId[3];
        EXPECT_EQ(m.uniqueId, unique) << c.name;
        EXPECT_EQ(m.effectNumber, c.effectNumber) << c.name;
        EXPECT_EQ(m.parameterCount, c.parameters) << c.name;
        EXPECT_EQ(m.bypassIndex, c.bypass) << c.name;
        EXPECT_EQ(m.parameters[m.bypassIndex].flags, kParameterIsBypass) << c.name;
        EXPECT_STREQ(m.parameters[m.bypassIndex].name, "BYPASS") << c.name;
        EXPECT_EQ(classIdText(m.processorClassId), c.processor) << c.name;
        EXPECT_EQ(classIdText(m.controllerClassId), c.controller) << c.name;
    }
    // No short name: the VST 2 compatible id takes "vintora -" from the plug-in name.
    const Korvat::FUID vst2 = Korvat::Vst::makeVst2CompatibleClassId(
        static_cast<Korvat::uint32>(vintoraModel(kVintoraLead).uniqueId), "Vintora - LEAD", nullptr, false);
    EXPECT_EQ(classIdText(vst2), "5653546467303376696E746F7261202D");
}

TEST(VintoraModels, DeviceMapsAndStorages)
{
    const struct
    {
        VintoraModelId id;
        std::vector<std::pair<int32_t, int32_t>> map;
    } cases[] = {
        {kVintoraLead,
         {{0, 139}, {1, 140}, {3, 144}, {4, 143}, {5, 142}, {6, 145}, {2, 146}, {7, 147}, {8, 101}}},
        {kVintoraCrunch, {{0, 121}, {1, 122}, {2, 126}, {3, 125}, {4, 124}, {5, 127}, {6, 129}, {7, 101}}},
        {kVintoraClean,
         {{7, 103},
          {0, 104},
          {2, 108},
          {3, 107},
          {4, 106},
          {5, 109},
          {1, 105},
          {6, 111},
          {8, 116},
          {9, 117},
          {10, 118},
          {11, 101}}},
        {kVintoraDrive,
         {{0, 157}, {1, 158}, {3, 162}, {4, 161}, {5, 160}, {6, 163}, {2, 164}, {7, 165}, {8, 101}}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<ZVintoraStorage> storage = standaloneStorage(c.id);
        ASSERT_TRUE(storage);
        const std::vector<ZDeviceIdMapEntry>& map = storage->getDeviceIdMap();
        ASSERT_EQ(map.size(), c.map.size()) << c.id;
        for (size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].index, c.map[i].first) << c.id << " row " << i;
            EXPECT_EQ(map[i].deviceId, c.map[i].second) << c.id << " row " << i;
        }
        EXPECT_EQ(storage->getEffectType(), vintoraModel(c.id).effectNumber);
        // Every amp parameter, BYPASS's 101 included, is a device parameter: the bound is 177.
        EXPECT_EQ(storage->getDeviceLinkRules().bound, 177);
        EXPECT_EQ(storage->getDeviceLinkRules().combinedSwitch, 178);
        EXPECT_TRUE(storage->getDeviceLinkRules().metersToControllerBuffer);
        const std::pair<int32_t, int16_t> meters[] = {{0, 36}, {1, 38}, {2, 40}, {3, 42}, {4, -1}, {-1, -1}};
        for (const auto& [meter, position] : meters) {
            EXPECT_EQ(storage->meterDeviceIndex(meter), position) << meter;
        }
        ASSERT_EQ(storage->getMeterDescriptors().size(), 4u);
        EXPECT_EQ(storage->getMeterDescriptors()[2].name, "Output L");
    }
}

// The mixer's effect panels name a device parameter as the plug-in does, from one table: it holds
// each model's own names (the amps' rows carry no units).
TEST(VintoraModels, TheSharedNamesAreEachModelsOwn)
{
    for (int32_t id = 0; id < kVintoraModelCount; ++id) {
        const VintoraModel& model = vintoraModel(id);
        for (const ZDeviceIdMapEntry* e = model.deviceIdMap; e->index != kDeviceIdMapEnd; ++e) {
            const lx62::protocol::PluginParamName* named = lx62::protocol::pluginParamName(uint16_t(e->deviceId));
            ASSERT_NE(named, nullptr) << model.name << " device parameter " << e->deviceId;
            EXPECT_STREQ(named->name, model.parameters[e->index].name) << model.name;
            EXPECT_STREQ(named->unit, "") << model.name << " " << named->name;
        }
    }
}

TEST(VintoraModels, ProgramsCarryTheDeviceDefaults)
{
    const struct
    {
        VintoraModelId id;
        std::vector<float> values;
    } cases[] = {{kVintoraLead, {0, 100, 49, 30, 80, 66, 29, 42, 0}},
                 {kVintoraCrunch, {1, 46, 53, 70, 47, 28, 47, 0}},
                 {kVintoraClean, {19, 0, 40, 50, 61, 30, 64, 50, 1, 50, 50, 0}},
                 {kVintoraDrive, {3, 75, 40, 80, 50, 40, 90, 43, 0}}};
    for (const auto& c : cases) {
        const std::unique_ptr<ZVintoraStorage> storage = standaloneStorage(c.id);
        ASSERT_EQ(storage->getProgramCount(), 3);
        for (int32_t program = 0; program < 3; ++program) {
            storage->setCurrentProgram(program);
            // The length counts the characters; the terminator goes after them.
            char name[64] = {};
            storage->getProgramName(name, sizeof name - 1);
            EXPECT_EQ(std::string(name), "Init" + std::to_string(program + 1));
            for (size_t i = 0; i < c.values.size(); ++i) {
                EXPECT_EQ(storage->getPlain(static_cast<int32_t>(i)), c.values[i]) << c.id << " " << i;
            }
        }
    }
}

TEST(VintoraModels, TextsWithoutADeviceLink)
{
    const std::unique_ptr<ZVintoraStorage> clean = standaloneStorage(kVintoraClean);
    const struct
    {
        int32_t index;
        float plain;
        const char* text;
    } cleanCases[] = {
        {1, 0.0f, "Off"},      {1, 1.0f, "0.1"},    {1, 100.0f, "10.0"},    {2, 0.0f, "0.0"},
        {0, 49.0f, "4.9"},     {6, 0.0f, "-INFdB"}, {6, 127.0f, "  0.0dB"}, {6, 200.0f, "  0.0dB"},
        {6, 64.0f, "-11.9dB"}, {8, 0.0f, "Cho"},    {8, 2.0f, "Vib"},       {11, 1.0f, "On"},
    };
    for (const auto& c : cleanCases) {
        EXPECT_EQ(valueText(*clean, c.index, c.plain), c.text) << c.index << " " << c.plain;
    }
    // A list takes its plain value from its items: six amp types, normalized 0.6 is Vintage2.
    const std::unique_ptr<ZVintoraStorage> drive = standaloneStorage(kVintoraDrive);
    EXPECT_EQ(drive->fromNormalized(0, 0.6f), 3.0f);
    EXPECT_EQ(valueText(*drive, 0, 3.0f), "Vintage2");
    EXPECT_EQ(drive->getMaximum(0), 5.0f);
    // Knobs round to whole steps.
    EXPECT_EQ(drive->fromNormalized(1, 0.496f), 50.0f);
    EXPECT_EQ(drive->fromNormalized(7, 1.0f), 127.0f);
    char name[64] = {};
    drive->getName(0, name, sizeof name - 1);
    EXPECT_STREQ(name, "AMP TYPE");
}

TEST(VintoraModels, TheFactoryMakesEveryObjectOfItsModel)
{
    for (int32_t id = 0; id < kVintoraModelCount; ++id) {
        ZKvpPluginFactory factory(vintoraModel(id));
        EXPECT_EQ(factory.createEditor(nullptr), nullptr);
        std::unique_ptr<ZParameterStorageBase> storage(factory.createParameterStorage(nullptr, 1));
        ASSERT_TRUE(storage);
        EXPECT_EQ(storage->getParameterCount(), vintoraModel(id).parameterCount);
        EXPECT_EQ(dynamic_cast<ZVintoraStorage*>(storage.get())->getEffectType(),
                  vintoraModel(id).effectNumber);
    }
}

} // namespace
