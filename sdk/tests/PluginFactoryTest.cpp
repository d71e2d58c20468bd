// The plug-in factory, class records, VST 2 compatible ids and speaker texts.
#include "sdk/base/FObject.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/CPluginFactory.h"
#include "sdk/vst/SpeakerArrangementText.h"
#include "sdk/vst/Vst2ClassId.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

const FUID kProcessorId{0xAA07E3A2, 0xF7C34155, 0xA2295F39, 0x13BE54CA};
const FUID kControllerId{0xBBEBD816, 0xF33A414F, 0x99E45953, 0x39E99632};

// A created object that answers IPluginBase only; counts live instances.
class Creature : public FObject, public IPluginBase
{
public:
    Creature() { ++alive; }
    ~Creature() override { --alive; }
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IPluginBase>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }

    static inline int alive = 0;
};

FUnknown* createCreature(void* context)
{
    if (context) {
        ++*static_cast<int*>(context);
    }
    return static_cast<IPluginBase*>(new Creature);
}

FUnknown* createNothing(void*)
{
    return nullptr;
}

class PluginFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        factory =
            owned(new CPluginFactory(makeFactoryInfo("Korvat Media Technologies", "https://example.invalid",
                                                     "info@example.invalid", PFactoryInfo::kUnicode)));
        PClassInfo2 processor = makeClassInfo2(kProcessorId, PClassInfo::kManyInstances, "Private", "Gain",
                                               PClassInfo2::kDistributable, "Fx", "", "1.0.0", "VST 3.5.2");
        PClassInfo2 controller =
            makeClassInfo2(kControllerId, PClassInfo::kManyInstances, "Component Controller Class",
                           "Gain Controller", 0, "Fx", "", "1.0.0", "VST 3.5.2");
        ASSERT_TRUE(factory->registerClass(&processor, createCreature, &creations));
        ASSERT_TRUE(factory->registerClass(&controller, createNothing));
    }

    IPtr<CPluginFactory> factory;
    int creations = 0;
};

} // namespace

TEST_F(PluginFactoryTest, AnswersTheThreeFactoryInterfacesAndFUnknown)
{
    for (const FUID* iid :
         {&IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid, &FUnknown::iid}) {
        void* face = nullptr;
        ASSERT_EQ(factory->queryInterface(*iid, &face), kResultOk);
        EXPECT_EQ(face, static_cast<IPluginFactory3*>(factory.get()));
        EXPECT_EQ(factory->release(), 1u);
    }
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->queryInterface(IPluginBase::iid, &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
}

TEST_F(PluginFactoryTest, ClassRecordsByIndex)
{
    EXPECT_EQ(factory->countClasses(), 2);

    PClassInfo info;
    std::memset(&info, 0x55, sizeof(info));
    ASSERT_EQ(factory->getClassInfo(1, &info), kResultOk);
    EXPECT_EQ(FUID(info.cid), kControllerId);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Component Controller Class");
    EXPECT_STREQ(info.name, "Gain Controller");

    PClassInfo2 info2;
    ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.category, "Private");
    EXPECT_EQ(info2.classFlags, 1u);
    EXPECT_STREQ(info2.subCategories, "Fx");
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.sdkVersion, "VST 3.5.2");

    PClassInfoW infoW;
    ASSERT_EQ(factory->getClassInfoUnicode(1, &infoW), kResultOk);
    EXPECT_EQ(std::u16string(infoW.name), u"Gain Controller");
    EXPECT_EQ(std::u16string(infoW.version), u"1.0.0");
    EXPECT_EQ(std::u16string(infoW.sdkVersion), u"VST 3.5.2");
    EXPECT_STREQ(infoW.category, "Component Controller Class");
    EXPECT_STREQ(infoW.subCategories, "Fx");
}

TEST_F(PluginFactoryTest, BadIndicesAndNullRecordsAreInvalidArguments)
{
    PClassInfo info;
    PClassInfo2 info2;
    PClassInfoW infoW;
    for (int32 index : {-1, 2, 100}) {
        EXPECT_EQ(factory->getClassInfo(index, &info), kInvalidArgument) << index;
        EXPECT_EQ(factory->getClassInfo2(index, &info2), kInvalidArgument) << index;
        EXPECT_EQ(factory->getClassInfoUnicode(index, &infoW), kInvalidArgument) << index;
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kResultOk);
    EXPECT_EQ(factory->setHostContext(nullptr), kNotImplemented);
}

TEST_F(PluginFactoryTest, FactoryInformationIsCopied)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Korvat Media Technologies");
    EXPECT_STREQ(info.url, "https://example.invalid");
    EXPECT_STREQ(info.email, "info@example.invalid");
    EXPECT_EQ(info.flags, 16);
}

TEST_F(PluginFactoryTest, CreatedInstanceHoldsOnlyTheCallersReference)
{
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kProcessorId, IPluginBase::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(Creature::alive, 1);
    EXPECT_EQ(static_cast<IPluginBase*>(obj)->release(), 0u);
    EXPECT_EQ(Creature::alive, 0);
}

TEST_F(PluginFactoryTest, FailedCreationsAnswerNoInterfaceAndNull)
{
    struct Case
    {
        const char* what;
        FUID cid;
        FUID iid;
    };
    const Case cases[] = {
        {"interface the object lacks", kProcessorId, IPluginFactory::iid},
        {"class that is not registered", FUID(1, 2, 3, 4), IPluginBase::iid},
        {"create function answering null", kControllerId, IPluginBase::iid},
    };
    for (const Case& c : cases) {
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), kNoInterface) << c.what;
        EXPECT_EQ(obj, nullptr) << c.what;
        EXPECT_EQ(Creature::alive, 0) << c.what;
    }
    EXPECT_EQ(factory->createInstance(kProcessorId, IPluginBase::iid, nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, RegistrationRefusesNullsAndGrowsPastTen)
{
    PClassInfo2 info = makeClassInfo2(FUID(9, 9, 9, 9), 1, "Private", "More", 0, "", "", "", "");
    EXPECT_FALSE(factory->registerClass(nullptr, createCreature));
    EXPECT_FALSE(factory->registerClass(&info, nullptr));
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(factory->registerClass(&info, createCreature));
    }
    EXPECT_EQ(factory->countClasses(), 27);
}

TEST_F(PluginFactoryTest, LongTextsAreCutAndTerminated)
{
    std::string longName(200, 'x');
    PClassInfo2 info = makeClassInfo2(FUID(5, 5, 5, 5), 1, longName.c_str(), longName.c_str(), 0,
                                      longName.c_str(), longName.c_str(), longName.c_str(), longName.c_str());
    ASSERT_TRUE(factory->registerClass(&info, createCreature));
    PClassInfoW infoW;
    ASSERT_EQ(factory->getClassInfoUnicode(2, &infoW), kResultOk);
    EXPECT_EQ(std::string(info.category).size(), 31u);
    EXPECT_EQ(std::string(info.subCategories).size(), 127u);
    EXPECT_EQ(std::u16string(infoW.name).size(), 63u);
    EXPECT_EQ(std::u16string(infoW.sdkVersion).size(), 63u);
}

TEST(Vst2ClassId, WorkedExampleOfTheChannelStrip)
{
    const uint32 uniqueId = ('c' << 24) | ('s' << 16) | ('t' << 8) | 'S';
    char8 text[FUID::kTextSize];
    makeVst2CompatibleClassId(uniqueId, "LX62 Channel Strip", "LX Ch Strip [s]", false).toString(text);
    EXPECT_STREQ(text, "565354637374536C7820636820737472");
    makeVst2CompatibleClassId(uniqueId, "LX62 Channel Strip", "LX Ch Strip [s]", true).toString(text);
    EXPECT_STREQ(text, "565345637374536C7820636820737472");
}

TEST(Vst2ClassId, ShortNamesArePaddedWithZeroBytesAndTheNameStandsInForAMissingShortName)
{
    char8 text[FUID::kTextSize];
    makeVst2CompatibleClassId(0x41424344, "Ab", nullptr, false).toString(text);
    EXPECT_STREQ(text, "56535441424344616200000000000000");
    makeVst2CompatibleClassId(0x41424344, "Ab", "", true).toString(text);
    EXPECT_STREQ(text, "56534541424344616200000000000000");
}

TEST(SpeakerArrangementText, KnownAndUnknownArrangements)
{
    EXPECT_STREQ(getSpeakerArrangementString(0x80000), "M");
    EXPECT_STREQ(getSpeakerArrangementString(0x3), "L R");
    EXPECT_STREQ(getSpeakerArrangementString(0x3F), "L R C LFE Ls Rs");
    EXPECT_STREQ(getSpeakerArrangementString(0xF00000), "W X Y Z");
    EXPECT_STREQ(getSpeakerArrangementString(0xC00003F), "L R C LFE Ls Rs Lcs Rcs");
    EXPECT_STREQ(getSpeakerArrangementString(0x1), "");
    EXPECT_STREQ(getSpeakerArrangementString(0), "");
}
