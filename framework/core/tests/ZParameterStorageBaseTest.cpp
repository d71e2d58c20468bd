#include "framework/core/parameters/ZParameterStorageBase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

float linearFrom(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

float linearTo(float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}

void gainText(float plain, char* text)
{
    std::snprintf(text, 256, "%+.1f", static_cast<double>(plain));
}

const ZValueConverter kLinear{gainText, linearFrom, linearTo};
const ZValueConverter kNoFunctions{nullptr, nullptr, nullptr};
const char* const kKneeItems[] = {"Soft", "Middle", "Hard", nullptr};
const char* const kSwitchItems[] = {"Off", "On", nullptr};

enum Param
{
    kGain,
    kKnee,
    kBypass,
    kRaw,
    kParamCount
};

// Rows as a plug-in's table gives them; the knee's range is set by its items.
const ZParameterDef kDefs[kParamCount] = {
    {kParameterContinuous, -12.0f, 12.0f, 1.0f / 24.0f, "Gain", "dB", &kLinear, nullptr, 0},
    {kParameterList, 0.0f, 99.0f, 0.5f, "Knee", "", &kNoFunctions, kKneeItems, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "Bypass", "", &kNoFunctions, kSwitchItems, kParameterIsBypass},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Raw", "%", &kNoFunctions, nullptr, kParameterNotAutomatable},
};

const float kProgram1[kParamCount] = {6.0f, 1.0f, 1.0f, 0.25f};
const float kProgram2[kParamCount] = {-12.0f, 2.0f, 0.0f, 0.75f};
const ZProgramInfo kPrograms[] = {{"Init1", kProgram1}, {"Init2", kProgram2}};

class ParameterStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kParamCount; ++i) {
            infos[i] = makeParameterInfo(kDefs[i]);
        }
        infos[kRaw].unitId = 7;
        storage.initialize(infos, kPrograms, 2, kParamCount);
    }

    std::string text(int32_t index, float plain)
    {
        char buffer[256] = {};
        storage.valueToText(index, plain, buffer, 255);
        return buffer;
    }

    ZParameterInfo infos[kParamCount]{};
    ZParameterStorageBase storage;
};

TEST_F(ParameterStorage, InitializeBuildsDescriptorsFromTheTable)
{
    EXPECT_EQ(storage.getParameterCount(), kParamCount);
    EXPECT_EQ(storage.getProgramCount(), 2);
    EXPECT_EQ(storage.getCurrentProgram(), 0);

    char name[256];
    storage.getName(kGain, name, 255);
    EXPECT_STREQ(name, "Gain");
    storage.getUnits(kGain, name, 255);
    EXPECT_STREQ(name, "dB");
    storage.getProgramName(name, 255);
    EXPECT_STREQ(name, "Init1");

    EXPECT_EQ(storage.getType(kGain), kParameterContinuous);
    EXPECT_EQ(storage.getType(kKnee), kParameterList);
    EXPECT_EQ(storage.getType(kBypass), kParameterSwitch);
    EXPECT_EQ(storage.getFlags(kBypass), kParameterIsBypass);
    EXPECT_EQ(storage.getFlags(kRaw), kParameterNotAutomatable);
    EXPECT_EQ(storage.getUnitId(kRaw), 7);
    EXPECT_EQ(storage.getUnitId(kGain), 0);

    // Items come after the range: the knee ends with 0 .. 2 and step 1/3 whatever the row said.
    EXPECT_EQ(storage.getMinimum(kKnee), 0.0f);
    EXPECT_EQ(storage.getMaximum(kKnee), 2.0f);
    EXPECT_FLOAT_EQ(storage.getStep(kKnee), 1.0f / 3.0f);
    EXPECT_EQ(storage.getItemCount(kKnee), 3);
    EXPECT_EQ(storage.getMaximum(kBypass), 1.0f);
    EXPECT_FLOAT_EQ(storage.getStep(kBypass), 0.5f);

    ZValueConverter converter{};
    storage.getConverter(kGain, &converter);
    EXPECT_EQ(converter.toText, &gainText);
    EXPECT_EQ(converter.fromNormalized, &linearFrom);
    EXPECT_EQ(converter.toNormalized, &linearTo);
}

TEST_F(ParameterStorage, ProgramsHoldCurrentAndLoadedNormalizedValues)
{
    // Plain program values converted with the descriptors: (6 + 12) / 24, 1 / (3 - 1), on, identity.
    const std::vector<float> expected1{0.75f, 0.5f, 1.0f, 0.25f};
    const std::vector<float> expected2{0.0f, 1.0f, 0.0f, 0.75f};
    EXPECT_EQ(storage.getCurrentValues(), expected1);
    EXPECT_EQ(storage.getLoadedValues(), expected1);
    EXPECT_FLOAT_EQ(storage.getPlain(kGain), 6.0f);

    storage.setCurrentProgram(1);
    EXPECT_EQ(storage.getCurrentValues(), expected2);
    char name[256];
    storage.getProgramName(name, 255);
    EXPECT_STREQ(name, "Init2");

    storage.setCurrentProgram(2);
    storage.setCurrentProgram(-1);
    EXPECT_EQ(storage.getCurrentProgram(), 1);

    // An edit moves the current value only; the loaded one stays the reset value.
    storage.setNormalized(kRaw, 0.5f);
    EXPECT_EQ(storage.getNormalized(kRaw), 0.5f);
    EXPECT_EQ(storage.getLoadedNormalized(kRaw), 0.75f);
    EXPECT_TRUE(storage.loadedValuesEqual(expected2));
    EXPECT_FALSE(storage.currentValuesEqual(expected2));

    std::vector<float> copy;
    storage.copyCurrentValues(copy);
    EXPECT_TRUE(storage.currentValuesEqual(copy));
    copy.pop_back();
    EXPECT_FALSE(storage.currentValuesEqual(copy));
    storage.copyLoadedValues(copy);
    EXPECT_EQ(copy, expected2);

    // Stored values are not clamped.
    storage.setNormalized(kRaw, 3.5f);
    EXPECT_EQ(storage.getNormalized(kRaw), 3.5f);
}

TEST_F(ParameterStorage, KneeListConvertsByPosition)
{
    storage.setStepIndex(kKnee, 2);
    EXPECT_EQ(storage.getNormalized(kKnee), 1.0f);
    EXPECT_EQ(storage.getPlain(kKnee), 2.0f);
    EXPECT_EQ(storage.getStepIndex(kKnee), 2);
    storage.setStepIndex(kKnee, 7);
    EXPECT_EQ(storage.getNormalized(kKnee), 1.0f);
    storage.setLoadedStepIndex(kKnee, 1);
    EXPECT_EQ(storage.getLoadedNormalized(kKnee), 0.5f);
    EXPECT_EQ(storage.getLoadedStepIndex(kKnee), 1);

    // Forward by n * x, back by p / (n - 1).
    EXPECT_EQ(storage.fromNormalized(kKnee, 0.0f), 0.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 0.34f), 1.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 0.66f), 1.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 0.67f), 2.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 2.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, -0.5f), 0.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(storage.toNormalized(kKnee, 1.9f), 0.5f);
    EXPECT_EQ(storage.toNormalized(kKnee, 5.0f), 1.0f);
    EXPECT_EQ(storage.toNormalized(kKnee, -1.0f), 0.0f);
    EXPECT_EQ(storage.toNormalized(kKnee, 1e30f), 1.0f);

    EXPECT_EQ(text(kKnee, 1.7f), "Middle"); // truncation toward zero
    EXPECT_EQ(text(kKnee, 0.0f), "Soft");
    EXPECT_EQ(text(kKnee, 3.0f), "");
    EXPECT_EQ(text(kKnee, -1.0f), "");

    char item[256];
    storage.getItemText(kKnee, 2, item, 255);
    EXPECT_STREQ(item, "Hard");
}

TEST_F(ParameterStorage, ListPositionsComeFromTheRoundedStep)
{
    // A list without items takes its positions from the step: int(1 / 0.22 + 0.5) = 5.
    storage.setStep(kKnee, 0.22f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 4.0f);
    EXPECT_EQ(storage.toNormalized(kKnee, 2.0f), 0.5f);
    storage.setStepIndex(kKnee, 1);
    EXPECT_EQ(storage.getNormalized(kKnee), 0.25f);
    // No step: 0.01, that is 100 positions.
    storage.setStep(kKnee, 0.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 99.0f);
    EXPECT_EQ(storage.offsetNormalized(kKnee, 0.0f, 33, 1.0f), 1.0f / 3.0f);
    // A single position or none converts to 0.
    storage.setStep(kKnee, 1.0f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 0.0f);
    EXPECT_EQ(storage.toNormalized(kKnee, 1.0f), 0.0f);
    EXPECT_EQ(storage.offsetNormalized(kKnee, 1.0f, 1, 1.0f), 0.0f);
    storage.setStepIndex(kKnee, 1);
    EXPECT_EQ(storage.getNormalized(kKnee), 0.0f);
    storage.setStep(kKnee, -0.5f);
    EXPECT_EQ(storage.getStep(kKnee), -0.5f);
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 0.0f);
}

TEST_F(ParameterStorage, SwitchConvertsAtOneHalf)
{
    storage.setNormalized(kBypass, 0.5f);
    EXPECT_TRUE(storage.getSwitch(kBypass));
    storage.setNormalized(kBypass, 0.49f);
    EXPECT_FALSE(storage.getSwitch(kBypass));
    storage.setSwitch(kBypass, true);
    EXPECT_EQ(storage.getNormalized(kBypass), 1.0f);
    storage.setLoadedSwitch(kBypass, false);
    EXPECT_EQ(storage.getLoadedNormalized(kBypass), 0.0f);
    EXPECT_FALSE(storage.getLoadedSwitch(kBypass));

    EXPECT_EQ(storage.fromNormalized(kBypass, 0.5f), 1.0f);
    EXPECT_EQ(storage.fromNormalized(kBypass, 0.4999f), 0.0f);
    EXPECT_EQ(storage.toNormalized(kBypass, 0.4f), 0.0f);
    EXPECT_EQ(storage.toNormalized(kBypass, -3.0f), 1.0f);
    EXPECT_EQ(text(kBypass, 0.4f), "Off");
    EXPECT_EQ(text(kBypass, 1.0f), "On");
    EXPECT_EQ(text(kBypass, -2.0f), "On");
}

TEST_F(ParameterStorage, ContinuousConvertsThroughItsFunctionsOrByIdentity)
{
    EXPECT_FLOAT_EQ(storage.fromNormalized(kGain, 0.25f), -6.0f);
    EXPECT_FLOAT_EQ(storage.toNormalized(kGain, 3.0f), 0.625f);
    storage.setPlain(kGain, 0.0f);
    EXPECT_FLOAT_EQ(storage.getNormalized(kGain), 0.5f);

    char buffer[256] = {};
    storage.getValueText(kGain, buffer, 255);
    EXPECT_STREQ(buffer, "+0.0");
    storage.normalizedToText(kGain, 1.0f, buffer, 255);
    EXPECT_STREQ(buffer, "+12.0");

    // No functions: identity, no text; step 0 reports 0.01.
    EXPECT_EQ(storage.fromNormalized(kRaw, 0.3f), 0.3f);
    EXPECT_EQ(storage.toNormalized(kRaw, 42.0f), 42.0f);
    EXPECT_EQ(storage.getStep(kRaw), 0.01f);
    std::memset(buffer, 'x', sizeof buffer);
    storage.valueToText(kRaw, 0.5f, buffer, 255);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(ParameterStorage, FreshDescriptorActsContinuous)
{
    ZParameterStorageBase fresh;
    fresh.resize(1, 2);
    EXPECT_EQ(fresh.getType(1), kParameterUnset);
    EXPECT_EQ(fresh.getMinimum(1), 0.0f);
    EXPECT_EQ(fresh.getMaximum(1), 1.0f);
    EXPECT_EQ(fresh.getStep(1), 0.01f);
    EXPECT_EQ(fresh.fromNormalized(1, 0.7f), 0.7f);
    EXPECT_EQ(fresh.toNormalized(1, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(fresh.offsetNormalized(1, 0.5f, 3, 1.0f), 0.53f);
    EXPECT_EQ(fresh.getNormalized(1), 0.0f);
}

TEST_F(ParameterStorage, BadIndexGetsDefaultsAndChangesNothing)
{
    std::vector<float> before;
    storage.copyCurrentValues(before);
    for (int32_t bad : {-1, static_cast<int>(kParamCount), 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(storage.getType(bad), -1);
        EXPECT_EQ(storage.getNormalized(bad), 0.0f);
        EXPECT_EQ(storage.getLoadedNormalized(bad), 0.0f);
        EXPECT_EQ(storage.getMinimum(bad), 0.0f);
        EXPECT_EQ(storage.getMaximum(bad), 1.0f);
        EXPECT_EQ(storage.getStep(bad), 0.0f);
        EXPECT_EQ(storage.getFlags(bad), 0);
        EXPECT_EQ(storage.getUnitId(bad), 0);
        EXPECT_EQ(storage.getItemCount(bad), 0);
        EXPECT_EQ(storage.getStepIndex(bad), 0);
        EXPECT_EQ(storage.fromNormalized(bad, 1.7f), 1.7f);
        EXPECT_EQ(storage.toNormalized(bad, -4.0f), -4.0f);
        EXPECT_EQ(storage.offsetNormalized(bad, 1.7f, 1, 1.0f), 1.0f);
        EXPECT_EQ(storage.offsetNormalized(bad, -0.2f, 1, 1.0f), 0.0f);

        storage.setNormalized(bad, 0.9f);
        storage.setLoadedNormalized(bad, 0.9f);
        storage.setType(bad, 1);
        storage.setMinimum(bad, 5.0f);
        storage.setName(bad, "x");
        storage.setItems(bad, kKneeItems);
        storage.setConverter(bad, &kLinear);

        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        storage.getName(bad, buffer, 7);
        storage.valueToText(bad, 1.0f, buffer, 7);
        storage.getItemText(bad, 0, buffer, 7);
        EXPECT_EQ(buffer[0], 'x');
        ZValueConverter converter{};
        storage.getConverter(bad, &converter);
        EXPECT_EQ(converter.toText, nullptr);
    }
    EXPECT_TRUE(storage.currentValuesEqual(before));
    EXPECT_EQ(storage.getParameterCount(), kParamCount);
}

TEST_F(ParameterStorage, TextGettersWriteLengthPlusTerminator)
{
    const std::string longName(300, 'n');
    storage.setName(kGain, longName.c_str());

    char buffer[260];
    std::memset(buffer, 'x', sizeof buffer);
    storage.getName(kGain, buffer, 255);
    EXPECT_EQ(std::string(buffer), std::string(255, 'n')); // kept truncated to 255
    EXPECT_EQ(buffer[256], 'x');

    std::memset(buffer, 'x', sizeof buffer);
    storage.getName(kGain, buffer, 3);
    EXPECT_STREQ(buffer, "nnn");
    EXPECT_EQ(buffer[4], 'x');

    std::memset(buffer, 'x', sizeof buffer);
    storage.getUnits(kGain, buffer, 0);
    storage.getUnits(kGain, nullptr, 10);
    storage.getItemText(kKnee, 3, buffer, 255);
    storage.getItemText(kKnee, -1, buffer, 255);
    EXPECT_EQ(buffer[0], 'x');

    // Shorter texts end at their own terminator and at buffer[length].
    std::memset(buffer, 'x', sizeof buffer);
    storage.getItemText(kKnee, 1, buffer, 10);
    EXPECT_STREQ(buffer, "Middle");
    EXPECT_EQ(buffer[10], '\0');
    EXPECT_EQ(buffer[11], 'x');

    storage.setName(kGain, nullptr);
    storage.setUnits(kGain, nullptr);
    storage.setProgramName(nullptr);
    storage.getProgramName(buffer, 255);
    EXPECT_STREQ(buffer, "Init1");
}

struct OffsetCase
{
    Param param;
    float x;
    int32_t steps;
    float factor;
    float expected;
};

TEST_F(ParameterStorage, OffsetMovesByKind)
{
    const OffsetCase cases[] = {
        {kGain, 0.5f, 2, 1.0f, 0.5f + 2.0f / 24.0f},
        {kGain, 0.5f, -3, 2.0f, 0.25f},
        {kGain, 0.99f, 10, 1.0f, 1.0f},
        {kRaw, 0.5f, 1, 1.0f, 0.51f}, // default step 0.01
        {kKnee, 0.5f, 1, 1.0f, 1.0f},
        {kKnee, 0.0f, 1, 1.0f, 0.5f},
        {kKnee, 1.0f, -1, 1.0f, 0.5f}, // position of 1.0 is clamped to 2
        {kKnee, 0.5f, 1, 0.6f, 0.5f},  // int(0.6) = 0 positions
        {kKnee, 0.5f, -5, 1.0f, 0.0f},
        {kKnee, 0.5f, std::numeric_limits<int32_t>::max(), 4.0f, 1.0f},
        {kBypass, 0.3f, 0, 1.0f, 0.3f},
        {kBypass, 0.3f, -2, 1.0f, 0.0f},
        {kBypass, 0.3f, 1, 0.0f, 1.0f},
        {kBypass, 1.5f, 0, 1.0f, 1.0f},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.param << " " << c.x << " " << c.steps << " " << c.factor);
        EXPECT_FLOAT_EQ(storage.offsetNormalized(c.param, c.x, c.steps, c.factor), c.expected);
    }
}

TEST_F(ParameterStorage, TextParsesWholeNumbersOnly)
{
    float out = -1.0f;
    EXPECT_TRUE(storage.textToPlain(kGain, "1.5", &out));
    EXPECT_EQ(out, 1.5f);
    EXPECT_TRUE(storage.textToPlain(kGain, "  -2e1", &out));
    EXPECT_EQ(out, -20.0f);
    // Only a decimal number is one: no unit, word or hexadecimal number; the value is then 0.
    for (const char* none : {"2.5 dB", "abc", "nan", "inf", "-infinity", "0x10", "1.5k"}) {
        out = -1.0f;
        EXPECT_FALSE(storage.textToPlain(kGain, none, &out)) << none;
        EXPECT_EQ(out, 0.0f) << none;
    }
    EXPECT_FALSE(storage.textToPlain(kGain, "", &out));
    out = 7.0f;
    EXPECT_FALSE(storage.textToPlain(kGain, nullptr, &out));
    EXPECT_EQ(out, 7.0f);

    // A failed parse is still converted: "abc" gives toNormalized (0).
    EXPECT_FALSE(storage.textToNormalized(kGain, "abc", &out));
    EXPECT_FLOAT_EQ(out, 0.5f);
    EXPECT_TRUE(storage.textToNormalized(kGain, "6", &out));
    EXPECT_FLOAT_EQ(out, 0.75f);
    EXPECT_TRUE(storage.textToNormalized(kKnee, "2", &out));
    EXPECT_EQ(out, 1.0f);
    EXPECT_FALSE(storage.textToNormalized(kGain, "1", nullptr));
}

TEST_F(ParameterStorage, TextParsingIgnoresTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    float out = 0.0f;
    const bool parsed = storage.textToPlain(kGain, "1.25", &out);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(parsed);
    EXPECT_EQ(out, 1.25f);
}

TEST_F(ParameterStorage, OutOfRangeProgramValuesFollowTheConversions)
{
    const float wild[kParamCount] = {30.0f, 7.0f, -4.0f, 5.0f};
    const ZProgramInfo program{"Wild", wild};
    storage.initialize(infos, &program, 1, kParamCount);
    EXPECT_FLOAT_EQ(storage.getNormalized(kGain), 1.75f); // the linear function does not clamp
    EXPECT_EQ(storage.getNormalized(kKnee), 1.0f);        // lists clamp
    EXPECT_EQ(storage.getNormalized(kBypass), 1.0f);
    EXPECT_EQ(storage.getNormalized(kRaw), 5.0f);
    EXPECT_EQ(storage.getProgramCount(), 1);
}

TEST_F(ParameterStorage, UnitsAppendUntilIdZeroAndSurviveClear)
{
    const ZUnitInfo units[] = {{1, 0, "Compressor"}, {2, 1, "Side chain"}, {0, 0, nullptr}};
    const ZUnitInfo none[] = {{0, 0, "ignored"}};
    storage.addUnits(none);
    storage.addUnits(nullptr);
    EXPECT_EQ(storage.getUnitCount(), 0);
    storage.addUnits(units);
    ASSERT_EQ(storage.getUnitCount(), 2);

    ZUnitRecord record;
    storage.getUnitInfo(1, &record);
    EXPECT_EQ(record.id, 2);
    EXPECT_EQ(record.parent, 1);
    EXPECT_EQ(record.name, "Side chain");
    record.id = 99;
    storage.getUnitInfo(2, &record);
    storage.getUnitInfo(-1, &record);
    storage.getUnitInfo(0, nullptr);
    EXPECT_EQ(record.id, 99);

    storage.clear();
    EXPECT_EQ(storage.getParameterCount(), 0);
    EXPECT_EQ(storage.getProgramCount(), 0);
    EXPECT_EQ(storage.getUnitCount(), 2);
}

TEST_F(ParameterStorage, ResizeCutsAndExtendsWithFreshEntries)
{
    storage.setCurrentProgram(1);
    storage.resize(3, 6);
    EXPECT_EQ(storage.getProgramCount(), 3);
    EXPECT_EQ(storage.getParameterCount(), 6);
    EXPECT_EQ(storage.getType(5), kParameterUnset);
    EXPECT_EQ(storage.getNormalized(5), 0.0f);
    EXPECT_EQ(storage.getNormalized(kRaw), 0.75f); // program 2 keeps its values

    storage.setCurrentProgram(2);
    char name[256] = "x";
    storage.getProgramName(name, 255);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(storage.getCurrentValues().size(), 6u);

    storage.resize(1, 2);
    EXPECT_EQ(storage.getParameterCount(), 2);
    EXPECT_EQ(storage.getPrograms()[0].loadedValues.size(), 2u);
    std::vector<ZParameterDescriptor> descriptors;
    storage.copyDescriptors(descriptors);
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_EQ(descriptors[1].items.size(), 3u);
    std::vector<ZParameterProgram> programs;
    storage.copyPrograms(programs);
    EXPECT_EQ(programs.size(), 1u);

    storage.resize(-1, -5);
    EXPECT_EQ(storage.getProgramCount(), 0);
    EXPECT_EQ(storage.getParameterCount(), 0);
}

TEST_F(ParameterStorage, ValueOperationsWithoutAProgramAreHarmless)
{
    storage.resize(0, kParamCount);
    storage.setNormalized(kGain, 0.5f);
    storage.setProgramName("nobody");
    EXPECT_EQ(storage.getNormalized(kGain), 0.0f);
    EXPECT_TRUE(storage.getCurrentValues().empty());
    EXPECT_TRUE(storage.getLoadedValues().empty());
    EXPECT_TRUE(storage.currentValuesEqual({}));
    char buffer[8] = "x";
    storage.getProgramName(buffer, 7);
    EXPECT_STREQ(buffer, "x");
    // The descriptors still convert.
    EXPECT_EQ(storage.fromNormalized(kKnee, 1.0f), 2.0f);
}

TEST_F(ParameterStorage, ItemsReplaceTheRangeUnlessEmpty)
{
    const char* const two[] = {"A", "B", nullptr};
    const char* const empty[] = {nullptr};
    storage.setItems(kKnee, two);
    EXPECT_EQ(storage.getItemCount(kKnee), 2);
    EXPECT_EQ(storage.getMaximum(kKnee), 1.0f);
    EXPECT_EQ(storage.getStep(kKnee), 0.5f);

    storage.setItems(kKnee, nullptr);
    EXPECT_EQ(storage.getItemCount(kKnee), 2);
    storage.setItems(kKnee, empty);
    EXPECT_EQ(storage.getItemCount(kKnee), 0);
    EXPECT_EQ(storage.getMaximum(kKnee), 1.0f);
    EXPECT_EQ(storage.getStep(kKnee), 0.5f);
}

TEST_F(ParameterStorage, ConverterFunctionsAreSetOneByOne)
{
    storage.setToText(kRaw, gainText);
    EXPECT_EQ(text(kRaw, 0.5f), "+0.5");
    ZToTextFunction toText = nullptr;
    storage.getToText(kRaw, &toText);
    EXPECT_EQ(toText, &gainText);
    storage.setFromNormalized(kRaw, linearFrom);
    storage.setToNormalized(kRaw, linearTo);
    storage.setMinimum(kRaw, 10.0f);
    storage.setMaximum(kRaw, 20.0f);
    EXPECT_FLOAT_EQ(storage.fromNormalized(kRaw, 0.5f), 15.0f);
    ZFromNormalizedFunction from = nullptr;
    ZToNormalizedFunction to = nullptr;
    storage.getFromNormalized(kRaw, &from);
    storage.getToNormalized(kRaw, &to);
    EXPECT_EQ(from, &linearFrom);
    EXPECT_EQ(to, &linearTo);
    storage.getToText(kRaw, nullptr);

    storage.setConverter(kRaw, nullptr);
    EXPECT_EQ(storage.fromNormalized(kRaw, 0.5f), 0.5f);
    EXPECT_EQ(text(kRaw, 0.5f), "");
}

struct StepIndexCase
{
    float normalized;
    float step;
    int32_t expected;
};

TEST(NormalizedToStepIndex, CountsPositionsFromTheStep)
{
    const StepIndexCase cases[] = {
        {0.5f, 0.0f, 0},   {0.5f, -0.25f, 0},
        {0.5f, 1.0f, 0}, // no positions
        {0.5f, 0.7f, 0}, // int(1/0.7 + 0.5) = 1
        {0.0f, 0.25f, 0},  {0.24f, 0.25f, 0},
        {0.25f, 0.25f, 1}, {0.99f, 0.25f, 3},
        {1.0f, 0.25f, 3},  {7.0f, 0.25f, 3},
        {-1.0f, 0.25f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0.25f, 0},
        {1.0f, 0.01f, 99}, {0.5f, 0.01f, 50},
        {0.99f, 0.4f, 2},  {1.0f, 0.22f, 4}, // int(2.5 + 0.5) = 3 and int(4.55 + 0.5) = 5 positions
    };
    for (const StepIndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normalized << " " << c.step);
        EXPECT_EQ(normalizedToStepIndex(c.normalized, c.step), c.expected);
    }
}

// A subclass that answers texts itself, as the device-backed storage does: every text path of
// the base must reach the override.
class TextOverridingStorage : public ZParameterStorageBase
{
public:
    void valueToText(int32_t /*index*/, float plain, char* buffer, int32_t length) override
    {
        copyText(plain >= 1.0f ? "device high" : "device low", buffer, length);
    }
    bool textToPlain(int32_t /*index*/, const char* /*text*/, float* out) override
    {
        *out = 2.0f;
        return true;
    }
};

TEST(ParameterStorageSubclass, TextPathsReachOverrides)
{
    ZParameterInfo info = makeParameterInfo(kDefs[kGain]);
    const float value = 12.0f;
    const ZProgramInfo program{"P", &value};
    TextOverridingStorage storage;
    storage.initialize(&info, &program, 1, 1);

    char buffer[256];
    storage.getValueText(0, buffer, 255);
    EXPECT_STREQ(buffer, "device high");
    storage.normalizedToText(0, 0.0f, buffer, 255);
    EXPECT_STREQ(buffer, "device low");
    float out = 0.0f;
    EXPECT_TRUE(storage.textToNormalized(0, "anything", &out));
    EXPECT_FLOAT_EQ(out, (2.0f + 12.0f) / 24.0f);
}

} // namespace
