// Layouts of the published records that cross the host boundary.
#include "sdk/base/IPlugView.h"
#include "sdk/base/IPluginFactory.h"
#include "sdk/kvp/MidiData.h"
#include "sdk/vst/IAudioProcessor.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/IUnitInfo.h"
#include "sdk/vst/IXmlRepresentationController.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace Korvat;
using namespace Korvat::Vst;

TEST(VstRecords, SizesAndOffsets)
{
    struct Case
    {
        const char* name;
        size_t size;
        size_t expected;
    };
    const Case cases[] = {
        {"PFactoryInfo", sizeof(PFactoryInfo), 452},
        {"PClassInfo", sizeof(PClassInfo), 116},
        {"PClassInfo2", sizeof(PClassInfo2), 440},
        {"PClassInfoW", sizeof(PClassInfoW), 696},
        {"ParameterInfo", sizeof(ParameterInfo), 792},
        {"ParameterInfo::defaultNormalizedValue", offsetof(ParameterInfo, defaultNormalizedValue), 776},
        {"String128", sizeof(String128), 256},
        {"BusInfo", sizeof(BusInfo), 276},
        {"UnitInfo", sizeof(UnitInfo), 268},
        {"ProgramListInfo", sizeof(ProgramListInfo), 264},
        {"ViewRect", sizeof(ViewRect), 16},
        {"ProcessSetup", sizeof(ProcessSetup), 24},
        {"KVP_MidiNote_Data", sizeof(KVP_MidiNote_Data), 260},
        {"KVP_MidiControlChange_Data", sizeof(KVP_MidiControlChange_Data), 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.size, c.expected) << c.name;
    }
}

TEST(VstRecords, ClassInfoBeginsLikeItsExtendedForm)
{
    // getClassInfo copies the first 116 bytes of a PClassInfo2.
    EXPECT_EQ(offsetof(PClassInfo2, cid), offsetof(PClassInfo, cid));
    EXPECT_EQ(offsetof(PClassInfo2, cardinality), offsetof(PClassInfo, cardinality));
    EXPECT_EQ(offsetof(PClassInfo2, category), offsetof(PClassInfo, category));
    EXPECT_EQ(offsetof(PClassInfo2, name), offsetof(PClassInfo, name));
    EXPECT_EQ(offsetof(PClassInfo2, classFlags), sizeof(PClassInfo));
    EXPECT_EQ(offsetof(PClassInfoW, subCategories), 184u);
}

TEST(VstRecords, ConstantsHaveTheirLinuxValues)
{
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
    EXPECT_EQ(kInvalidArgument, 2);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kInternalError, 4);
    EXPECT_EQ(kNotInitialized, 5);
    EXPECT_EQ(kOutOfMemory, 6);
    EXPECT_EQ(ParameterInfo::kIsBypass, 0x10000);
    EXPECT_EQ(PFactoryInfo::kUnicode, 16);
    EXPECT_EQ(SpeakerArr::kMono, 0x80000u);
    EXPECT_EQ(kParamTitlesChanged, 16);
    EXPECT_EQ(kParamValuesChanged, 4);
    EXPECT_TRUE((std::is_same_v<TChar, char16_t>));
}
