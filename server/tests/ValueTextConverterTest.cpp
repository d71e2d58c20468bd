#include "server/model/ValueTextConverter.h"

#include "platform/text/Text.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/model/DisplayTable.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;

std::string utf8(const std::u16string& text)
{
    return text::utf16ToUtf8(text);
}

std::u16string textOf(const MemoryModel& model, uint16_t param, int32_t value, uint16_t element = 0)
{
    std::u16string text;
    EXPECT_EQ(ValueTextConverter::valueToText(model, param, element, value, text), TextResult::Ok)
        << param << " " << value;
    return text;
}

struct TextCase
{
    uint16_t param;
    int32_t value;
    const char* text; // UTF-8
};

// Rows the device shows, one or more per display table.
const TextCase kDeviceTexts[] = {
    {0, 0, "Off"},        {101, 1, "On"},        {2, 0, "Norma"},      {2, 1, "Reverse"},
    {4, 0, "40"},         {4, 4, "120"},         {5, 0, "no fix"},     {6, 4, "CHSTRIP 4"},
    {175, 0, "no fx"},    {176, 1, "GUITER FX"}, {12, 0, "-\u221E"},   {12, 1, "-74.00"},
    {13, 13, "-50.00"},   {14, 14, "-49.00"},    {21, 43, "-20.00"},   {22, 44, "-19.50"},
    {26, 63, "-10.00"},   {30, 64, "-9.75"},     {31, 103, "0.00"},    {80, 127, "6.00"},
    {15, -16, "L16"},     {16, -1, "L1"},        {23, 0, "C"},         {27, 1, "R1"},
    {33, 16, "R16"},      {34, 1, "MIX 2 L/R"},  {35, 0, "DAW 1/2"},   {36, 1, "MIXBUS 2"},
    {37, 0, "MIXBUS 1"},  {38, 0, "44.1k"},      {38, 2, "88.2k"},     {38, 5, "192k"},
    {41, 0, "+4dBu"},     {41, 1, "-10dBV"},     {44, 0, "0.00"},      {44, 1, "0.05"},
    {44, 200, "10.00"},   {45, 57, "0.092"},     {45, 58, "0.095"},    {45, 113, "0.491"},
    {83, 170, "2.710"},   {83, 227, "14.95"},    {45, 282, "77.64"},   {45, 283, "80.00"},
    {46, 24, "9.3"},      {46, 25, "9.5"},       {46, 93, "30.1"},     {84, 162, "96.7"},
    {84, 231, "310.9"},   {46, 299, "982.2"},    {46, 300, "999.0"},   {47, 0, "1.00"},
    {47, 60, "4.00"},     {47, 61, "4.10"},      {47, 70, "5.00"},     {47, 71, "5.20"},
    {47, 80, "7.00"},     {47, 81, "7.50"},      {47, 85, "9.50"},     {47, 86, "10.0"},
    {47, 96, "20.0"},     {85, 97, "22.0"},      {85, 106, "40.0"},    {85, 107, "45.0"},
    {85, 112, "70.0"},    {85, 113, "80.0"},     {85, 114, "90.0"},    {85, 115, "100"},
    {85, 116, "150"},     {85, 117, "200"},      {85, 118, "300"},     {85, 119, "500"},
    {47, 120, "\u221E"},  {48, 0, "Soft"},       {86, 1, "Middle"},    {48, 2, "Hard"},
    {49, 0, "-20.00"},    {49, 100, "0.00"},     {87, 200, "20.00"},   {50, 0, "0.000"},
    {50, 1, "0.005"},     {88, 200, "1.000"},    {51, 31, "95.0"},     {56, 62, "560.0"},
    {58, 93, "3.35k"},    {89, 123, "19.0k"},    {97, 72, "1.00k"},    {94, 124, "20.0k"},
    {52, 0, "-18.0"},     {57, 180, "0.0"},      {99, 360, "18.0"},    {59, 181, "0.1"},
    {53, 0, "0.50"},      {53, 1, "0.53"},       {60, 15, "1.19"},     {91, 30, "2.83"},
    {96, 45, "6.73"},     {53, 59, "15.10"},     {53, 60, "16.00"},    {65, 0, "Hall"},
    {65, 1, "Room"},      {65, 2, "Plate"},      {68, 0, "0.1"},       {68, 1, "1.7"},
    {68, 32, "50.5"},     {68, 64, "100.8"},     {68, 96, "151.2"},    {68, 126, "198.4"},
    {68, 127, "200.0"},   {69, 0, "20"},         {69, 1, "22"},        {69, 13, "90"},
    {69, 26, "400"},      {70, 39, "1.8k"},      {70, 51, "7.0k"},     {70, 52, "8.0k"},
    {70, 60, "20k"},      {72, 1, "0.1"},        {72, 10, "1.0"},      {73, 10, "1.0"},
    {73, 11, "1.1"},      {73, 12, "1.2"},       {73, 14, "1.4"},      {75, 1, "0.0"},
    {75, 2, "1.0"},       {75, 32, "24.5"},      {75, 64, "50.0"},     {75, 96, "75.0"},
    {75, 126, "99.0"},    {75, 127, "100.0"},    {76, 1, "22"},        {76, 2, "25"},
    {76, 15, "110"},      {76, 30, "630"},       {76, 45, "3.6k"},     {76, 58, "16k"},
    {76, 59, "18k"},      {102, 0, "Clean"},     {102, 3, "Drive"},    {103, 0, "0.0"},
    {164, 100, "10.0"},   {122, 55, "5.5"},      {105, 0, "Off"},      {105, 1, "0.1"},
    {105, 100, "10.0"},   {111, 0, "-INFdB"},    {129, 1, "-84.2dB"},  {147, 32, "-23.9dB"},
    {165, 64, "-11.9dB"}, {111, 96, "-4.9dB"},   {111, 126, "-0.1dB"}, {111, 127, "0.0dB"},
    {113, 0, "Off"},      {115, 0, "Center"},    {169, 1, "Edge"},     {116, 0, "Cho"},
    {116, 1, "Off"},      {116, 2, "Vib"},       {121, 0, "Normal"},   {121, 1, "Bright"},
    {139, 0, "High"},     {139, 1, "Low"},       {157, 0, "Raw1"},     {157, 2, "Vintage1"},
    {157, 5, "Modern2"},  {54, 77, "77"},        {81, 200, "200"},     {137, 40, "40"},
    {71, 31, "31"},
};

TEST(ValueToText, GivesTheDevicesTexts)
{
    DefaultImageModel m;
    for (const TextCase& c : kDeviceTexts)
        EXPECT_EQ(utf8(textOf(m.model, c.param, c.value)), c.text)
            << kParamTable[c.param].name << " " << c.value;
}

TEST(ValueToText, FrequencyTableStartsAt16Hertz)
{
    const DisplayTable* table = displayTableFor(param::FxCompScFreq);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->entry(0), "16.0");
    EXPECT_STREQ(table->entry(1), "17.0");
    EXPECT_EQ(table->entry(125), nullptr);
}

TEST(ValueToText, SpeakerNamesAreCodeAndLayout)
{
    const char* layouts[] = {"4x12", "2x12", "1x12", "4x10", "2x12", "4x12", "4x12", "2x12", "2x12", "1x8"};
    const DisplayTable* table = displayTableFor(param::GtrFxLeadSpType);
    ASSERT_NE(table, nullptr);
    for (int value = 1; value <= 10; ++value) {
        const std::string name = table->entry(value);
        ASSERT_EQ(name.size(), 3 + std::string(layouts[value - 1]).size());
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])) &&
                    std::isupper(static_cast<unsigned char>(name[1])));
        EXPECT_EQ(name.substr(2), std::string(" ") + layouts[value - 1]);
    }
}

TEST(ValueToText, EveryParameterHasOneTextRule)
{
    for (uint16_t id = 0; id < kParamCount; ++id) {
        const int8_t rule = kDisplayTableOfParam[id];
        if (id == param::FxRevTime) {
            EXPECT_EQ(rule, kReverbTimeText);
            continue;
        }
        if (rule == kDecimalText)
            continue;
        const DisplayTable* table = displayTableFor(id);
        ASSERT_NE(table, nullptr);
        const ParamDescriptor& d = kParamTable[id];
        // Every value of the range has its entry.
        for (int32_t value = d.minimum; value <= d.maximum && value <= table->first + table->count - 1;
             ++value)
            EXPECT_NE(table->entry(value), nullptr) << d.name << " " << value;
        EXPECT_LE(table->first, d.minimum) << d.name;
    }
}

TEST(ValueToText, ReverbTimeDependsOnTypeAndRoomSize)
{
    struct Case
    {
        int32_t type;
        int32_t roomSize;
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, 29, 23, "2.51"}, // hall, base 2.6 s, factor 0.965
        {1, 19, 6, "0.900"}, {1, 19, 7, "1.00"},  {1, 19, 47, "5.00"},
        {1, 19, 48, "5.50"}, {1, 19, 57, "10.0"}, {1, 19, 69, "30.0"},
        {2, 15, 0, "0.300"}, {2, 18, 0, "0.333"}, // plate, factor 1.035^3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueTextConverter::reverbTimeText(c.type, c.roomSize, c.value), c.text)
            << c.type << " " << c.roomSize << " " << c.value;
    }
    EXPECT_EQ(ValueTextConverter::reverbTimeText(0, 29, 70), "0.000");

    DefaultImageModel m;
    EXPECT_EQ(utf8(textOf(m.model, param::FxRevTime, 23)), "2.51");
    m.set(param::FxRevType, 0, 1);
    m.set(param::FxRevRoomSize, 0, 19);
    EXPECT_EQ(utf8(textOf(m.model, param::FxRevTime, 57)), "10.0");
    std::u16string text;
    EXPECT_EQ(ValueTextConverter::valueToText(m.model, param::FxRevTime, 1, 5, text), TextResult::BadElement);
}

TEST(ValueToText, RefusesValuesOutsideTheRange)
{
    DefaultImageModel m;
    std::u16string text = u"kept";
    EXPECT_EQ(ValueTextConverter::valueToText(m.model, param::FxCompAttack, 0, 300, text),
              TextResult::OutOfRange);
    EXPECT_EQ(ValueTextConverter::valueToText(m.model, param::ChSendMixBus1Pan, 0, 17, text),
              TextResult::OutOfRange);
    EXPECT_EQ(ValueTextConverter::valueToText(m.model, param::ChSendMixBus1Pan, 0, -17, text),
              TextResult::OutOfRange);
    EXPECT_EQ(ValueTextConverter::valueToText(m.model, 177, 0, 0, text), TextResult::BadParameter);
    EXPECT_EQ(text, u"kept");
    // A morph-system byte read back signed still has its text.
    EXPECT_EQ(utf8(textOf(m.model, param::MorphSystemId, -56)), "-56");
}

struct ParseCase
{
    uint16_t param;
    const char16_t* text;
    TextResult result;
    int32_t value;
};

TEST(TextToValue, ReadsTypedTexts)
{
    // A number far beyond the range takes its nearer end.
    static const std::u16string kThreeHundredNines(300, u'9');
    const ParseCase cases[] = {
        {param::ChSendMixBus1Level, u"-3", TextResult::Ok, 91},
        {param::ChSendMixBus1Level, u"6", TextResult::Ok, 127},
        {param::ChSendMixBus1Level, u"-inf", TextResult::Ok, 0},
        {param::ChSendMixBus1Level, u"-\u221E", TextResult::Ok, 0},
        {param::ChSendMixBus1Level, u"-100", TextResult::Ok, 0},
        {param::ChSendMixBus1Level, u"40", TextResult::Ok, 127},
        {param::ChSendMixBus1Level, u"-3.1", TextResult::Ok, 91},
        {param::ChSendMixBus1Level, u"loud", TextResult::NoMatch, 0},
        {param::ChSendMixBus1Level, u"-3dB", TextResult::NoMatch, 0},
        {param::DawSendFxBusBal, u"5", TextResult::Ok, 5},
        {param::DawSendFxBusBal, u"R5", TextResult::Ok, 5},
        {param::ChSendMixBus1Pan, u"5", TextResult::Ok, 5},
        {param::ChSendMixBus1Pan, u"r5", TextResult::Ok, 5},
        {param::ChSendMixBus1Pan, u"c", TextResult::Ok, 0},
        {param::ChSendMixBus1Pan, u"l16", TextResult::Ok, -16},
        {param::ChSendMixBus1Pan, u"2.5", TextResult::Ok, 2},
        {param::ChSendMixBus1Pan, u"-2.5", TextResult::Ok, -3},
        {param::ChSendMixBus1Pan, u"99", TextResult::Ok, 16},
        {param::ChHpfFreq, u"75", TextResult::Ok, 2},
        {param::ChHpfFreq, u"1.2k", TextResult::Ok, 4},
        {param::ChHpfOnf, u"on", TextResult::Ok, 1},
        {param::ChHpfOnf, u"OFF", TextResult::Ok, 0},
        {param::DawSendMixBus1SoloOnf, u"1", TextResult::NoMatch, 0},
        {param::FxCompRatio, u"inf", TextResult::Ok, 120},
        {param::FxCompRatio, u"INFINITY", TextResult::Ok, 120},
        {param::FxCompRatio, u"1000", TextResult::Ok, 120},
        {param::FxCompRatio, u"4", TextResult::Ok, 60},
        {param::FxCompAttack, u"0.01", TextResult::Ok, 57},
        {param::FxCompAttack, u"100", TextResult::Ok, 283},
        {param::FxCompAttack, u"-99999999999999", TextResult::Ok, 57},
        {param::FxCompRelease, u"5000", TextResult::Ok, 300},
        {param::FxCompRelease, kThreeHundredNines.c_str(), TextResult::Ok, 300},
        {param::FxCompScFreq, u"3.4k", TextResult::Ok, 93},
        {param::FxRevLpf, u"100", TextResult::Ok, 34},
        {param::FxRevLowRatio, u"1.1", TextResult::Ok, 11},
        {param::FxRevLowRatio, u"1.4", TextResult::Ok, 14},
        {param::FxRevLowRatio, u"9", TextResult::Ok, 14},
        {param::FxRevHighRatio, u"1.4", TextResult::Ok, 10},
        {param::SysFsCode, u"48K", TextResult::Ok, 1},
        {param::HaInputGain, u"-10dbv", TextResult::Ok, 1},
        {param::GtrFxCleanOutput, u"-11.9dB", TextResult::Ok, 64},
        {param::GtrFxCleanOutput, u"-11.9", TextResult::Ok, 64},
        {param::GtrFxCleanOutput, u"-INFdB", TextResult::Ok, 0},
        {param::GtrFxCleanDistortion, u"0", TextResult::Ok, 0},
        {param::GtrFxDriveType, u"modern1", TextResult::Ok, 4},
        {param::FxMorphValue, u"42", TextResult::Ok, 42},
        {param::FxMorphValue, u"  42abc", TextResult::Ok, 42},
        {param::FxMorphValue, u"abc", TextResult::NoMatch, 0},
        {param::FxMorphValue, u"", TextResult::NoMatch, 0},
        {177, u"1", TextResult::BadParameter, 0},
    };
    DefaultImageModel m;
    for (const ParseCase& c : cases) {
        int32_t value = -999;
        EXPECT_EQ(ValueTextConverter::textToValue(m.model, c.param, 0, c.text, value), c.result)
            << c.param << " " << utf8(c.text);
        if (c.result == TextResult::Ok) {
            EXPECT_EQ(value, c.value) << c.param << " " << utf8(c.text);
        } else {
            EXPECT_EQ(value, -999) << "untouched on failure";
        }
    }
}

TEST(TextToValue, ReverbTimeReadsItsComputedTexts)
{
    DefaultImageModel m;
    int32_t value = 0;
    EXPECT_EQ(ValueTextConverter::textToValue(m.model, param::FxRevTime, 0, u"2.51", value), TextResult::Ok);
    EXPECT_EQ(value, 23);
    EXPECT_EQ(ValueTextConverter::textToValue(m.model, param::FxRevTime, 0, u"2.5", value), TextResult::Ok);
    EXPECT_EQ(value, 23);
    EXPECT_EQ(ValueTextConverter::textToValue(m.model, param::FxRevTime, 0, u"long", value),
              TextResult::NoMatch);
}

// Every value of every parameter reads back from its own text.
TEST(TextToValue, EveryTextReadsBackToItsValue)
{
    DefaultImageModel m;
    const auto roundTrip = [&](uint16_t id) {
        const ParamDescriptor& d = kParamTable[id];
        for (int32_t value = d.minimum; value <= d.maximum; ++value) {
            std::u16string text;
            ASSERT_EQ(ValueTextConverter::valueToText(m.model, id, 0, value, text), TextResult::Ok);
            int32_t back = -999;
            ASSERT_EQ(ValueTextConverter::textToValue(m.model, id, 0, text, back), TextResult::Ok)
                << d.name << " " << value << " " << utf8(text);
            EXPECT_EQ(back, value) << d.name << " " << utf8(text);
        }
    };
    for (uint16_t id = 0; id < kParamCount; ++id)
        roundTrip(id);
    const std::pair<int32_t, int32_t> reverbs[] = {{1, 15}, {2, 18}, {0, 0}, {0, 31}, {1, 31}};
    for (const auto& [type, roomSize] : reverbs) {
        SCOPED_TRACE(testing::Message() << "type " << type << " room " << roomSize);
        m.model.store(param::FxRevType, 0, 0, type);
        m.model.store(param::FxRevRoomSize, 0, 0, roomSize);
        roundTrip(param::FxRevTime);
    }
}

TEST(TextConversion, DoesNotFollowTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
    DefaultImageModel m;
    EXPECT_EQ(utf8(textOf(m.model, param::ChSendMixBus1Level, 91)), "-3.00");
    EXPECT_EQ(utf8(textOf(m.model, param::FxRevTime, 23)), "2.51");
    int32_t value = 0;
    EXPECT_EQ(ValueTextConverter::textToValue(m.model, param::ChSendMixBus1Level, 0, u"-19.5", value),
              TextResult::Ok);
    EXPECT_EQ(value, 44);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(TextConversion, WideTextsUseTheInfinitySignAndTheAnsiCodePage)
{
    EXPECT_EQ(ValueTextConverter::toWideText("INF"), u"\u221E");
    EXPECT_EQ(ValueTextConverter::toWideText("-INF"), u"-\u221E");
    EXPECT_EQ(ValueTextConverter::toWideText("INFdB"), u"INFdB");
    EXPECT_EQ(ValueTextConverter::toWideText("caf\xE9 \x80"), u"caf\u00E9 \u20AC");

    DefaultImageModel m;
    EXPECT_EQ(ValueTextConverter::morphSystemName(m.model, 2), u"01 Basic");
    m.model.write(param::MorphSystemName, 2, 2, 0xE9, 0, 0);
    EXPECT_EQ(ValueTextConverter::morphSystemName(m.model, 2), u"01\u00E9Basic");
    for (uint16_t i = 0; i < 256; ++i)
        m.model.store(param::MorphSystemName, 1, i, 'x');
    EXPECT_EQ(ValueTextConverter::morphSystemName(m.model, 1).size(), 256u);
}

} // namespace
} // namespace lx62::server
