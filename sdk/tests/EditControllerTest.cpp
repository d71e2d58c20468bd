// Parameters, the parameter list, the edit controller's handler forwarding, units and program lists.
#include "sdk/base/UpdateHandler.h"
#include "sdk/tests/VstTestDoubles.h"
#include "sdk/vst/EditControllerEx1.h"

#include <gtest/gtest.h>

#include <string>

using namespace VstTest;

namespace {

std::u16string text(const String128 string)
{
    return std::u16string(string);
}

// Counts the change notifications of the parameters it watches.
class ChangeCounter : public FObject
{
public:
    void update(FUnknown*, int32 message) override
    {
        if (message == kChanged) {
            ++changes;
        }
    }
    int changes = 0;
};

class Controller : public EditControllerEx1
{
public:
    Parameter* add(Parameter* parameter) { return parameters.add(parameter); }
};

class EditControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = owned(new Controller);
        gain = controller->add(new Parameter(u"Gain", 7, u"dB", 0.5));
        bypass = controller->add(new Parameter(u"Bypass", 3, nullptr, 0.0, 1,
                                               ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass));
    }

    IPtr<Controller> controller;
    Parameter* gain = nullptr;
    Parameter* bypass = nullptr;
};

} // namespace

TEST(Parameter, SetNormalizedValueClampsAndReportsChanges)
{
    IPtr<Parameter> parameter = owned(new Parameter);
    EXPECT_EQ(parameter->getNormalizedValue(), 0.0);
    EXPECT_EQ(parameter->getDecimals(), 4);
    EXPECT_EQ(parameter->getInfo().id, 0u);

    IPtr<ChangeCounter> counter = owned(new ChangeCounter);
    UpdateHandler::createModuleInstance()->addDependent(static_cast<IDependent*>(parameter.get()),
                                                        counter.get());
    EXPECT_TRUE(parameter->setNormalizedValue(1.7));
    EXPECT_EQ(parameter->getNormalizedValue(), 1.0);
    EXPECT_EQ(counter->changes, 1);
    EXPECT_FALSE(parameter->setNormalizedValue(1.0));
    EXPECT_EQ(counter->changes, 1);
    EXPECT_TRUE(parameter->setNormalizedValue(-0.2));
    EXPECT_EQ(parameter->getNormalizedValue(), 0.0);
    EXPECT_EQ(counter->changes, 2);
    FObject::getUpdateHandler()->removeDependent(static_cast<IDependent*>(parameter.get()), counter.get());
}

TEST(Parameter, ValueTexts)
{
    IPtr<Parameter> continuous = owned(new Parameter(u"Level", 1));
    IPtr<Parameter> toggle = owned(new Parameter(u"Switch", 2, nullptr, 0.0, 1));
    struct Case
    {
        Parameter* parameter;
        double value;
        std::u16string expected;
    };
    const Case cases[] = {
        {toggle, 0.51, u"On"},        {toggle, 0.5, u"Off"},         {toggle, 0.0, u"Off"},
        {continuous, 0.5, u"0.5000"}, {continuous, 0.25, u"0.2500"}, {continuous, 1.0, u"1.0000"},
    };
    for (const Case& c : cases) {
        String128 string;
        c.parameter->valueToString(c.value, string);
        EXPECT_EQ(text(string), c.expected) << c.value;
    }
    continuous->setDecimals(1);
    String128 string;
    continuous->valueToString(0.25, string);
    EXPECT_EQ(text(string), u"0.2"); // "%.1lf" rounds half to even
}

TEST(Parameter, StringToValueReadsTheFirstNumber)
{
    IPtr<Parameter> parameter = owned(new Parameter(u"Level", 1));
    struct Case
    {
        std::u16string text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {u"0,75", true, 0.75},       {u"0.5", true, 0.5},
        {u"gain 1,5 dB", true, 1.5}, {u"3", true, 3.0}, // stored unchanged, not clamped
        {u"no digits", false, -1.0}, {u"", false, -1.0},
    };
    for (const Case& c : cases) {
        double value = -1.0;
        EXPECT_EQ(parameter->stringToValue(c.text.c_str(), value), c.read)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_EQ(parameter->toPlainValue(0.3), 0.3);
    EXPECT_EQ(parameter->toNormalizedValue(12.0), 12.0);
}

TEST(ParameterList, TheFirstOfTwoEqualIdsWinsTheIdLookups)
{
    IPtr<Controller> controller = owned(new Controller);
    EXPECT_EQ(controller->getParameterCount(), 0);
    EXPECT_EQ(controller->getParamNormalized(5), 0.0);

    Parameter* first = controller->add(new Parameter(u"First", 5, nullptr, 0.25));
    Parameter* second = controller->add(new Parameter(u"Second", 5, nullptr, 0.75));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(controller->getParameterCount(), 2);
    ParameterInfo info;
    ASSERT_EQ(controller->getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(text(info.title), u"Second");
    EXPECT_EQ(controller->findParameter(5), first);
    EXPECT_EQ(controller->getParamNormalized(5), 0.25);
    EXPECT_EQ(controller->setParamNormalized(5, 0.6), kResultOk);
    EXPECT_EQ(first->getNormalizedValue(), 0.6);
    EXPECT_EQ(second->getNormalizedValue(), 0.75);
    EXPECT_EQ(first->getRefCount(), 1); // the list adopted the creation reference
}

TEST(ParameterList, ManyIdsInTheSameBucket)
{
    IPtr<Controller> controller = owned(new Controller);
    for (ParamID id = 3; id < 3 + 10 * 50; id += 10) {
        ASSERT_NE(controller->add(new Parameter(u"P", id)), nullptr);
    }
    EXPECT_EQ(controller->getParameterCount(), 50);
    for (ParamID id = 3; id < 3 + 10 * 50; id += 10) {
        ASSERT_NE(controller->findParameter(id), nullptr) << id;
        EXPECT_EQ(controller->findParameter(id)->getInfo().id, id);
    }
    EXPECT_EQ(controller->findParameter(4), nullptr);
    EXPECT_EQ(controller->add(nullptr), nullptr);
}

TEST_F(EditControllerTest, AbsentIdsAnswerAsTheirTablesSay)
{
    String128 string;
    double value = 0.0;
    ParameterInfo info;
    TChar number[] = u"0.5";
    EXPECT_EQ(controller->getParamStringByValue(99, 0.5, string), kResultFalse);
    EXPECT_EQ(controller->getParamValueByString(99, number, value), kResultFalse);
    EXPECT_EQ(controller->normalizedParamToPlain(99, 0.3), 0.3);
    EXPECT_EQ(controller->plainParamToNormalized(99, 4.0), 4.0);
    EXPECT_EQ(controller->getParamNormalized(99), 0.0);
    EXPECT_EQ(controller->setParamNormalized(99, 0.1), kResultFalse);
    EXPECT_EQ(controller->copyParameterInfo(99, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(2, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
}

TEST_F(EditControllerTest, ParametersByIdAndPosition)
{
    ParameterInfo info;
    ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(text(info.units), u"dB");
    EXPECT_EQ(info.defaultNormalizedValue, 0.5);
    ASSERT_EQ(controller->copyParameterInfo(3, info), kResultOk);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);

    String128 string;
    ASSERT_EQ(controller->getParamStringByValue(3, 0.9, string), kResultOk);
    EXPECT_EQ(text(string), u"On");
    TChar input[] = u"0,125";
    double value = 0.0;
    ASSERT_EQ(controller->getParamValueByString(7, input, value), kResultOk);
    EXPECT_EQ(value, 0.125);
    EXPECT_EQ(controller->setParamNormalized(7, 2.0), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(7), 1.0);
}

TEST_F(EditControllerTest, EditsGoToTheHandlersWhileThereAreAny)
{
    EXPECT_EQ(controller->beginEdit(7), kResultFalse);
    EXPECT_EQ(controller->performEdit(7, 0.5), kResultFalse);
    EXPECT_EQ(controller->endEdit(7), kResultFalse);
    EXPECT_EQ(controller->startGroupEdit(), kNotImplemented);
    EXPECT_EQ(controller->finishGroupEdit(), kNotImplemented);
    EXPECT_EQ(controller->setDirty(true), kNotImplemented);
    EXPECT_EQ(controller->requestOpen("editor"), kNotImplemented);

    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    EXPECT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    controller->beginEdit(7);
    controller->performEdit(7, 0.25);
    controller->endEdit(7);
    controller->startGroupEdit();
    controller->finishGroupEdit();
    controller->setDirty(true);
    controller->requestOpen("editor");
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"begin 7", "perform 7 0.250000", "end 7", "startGroup", "finishGroup",
                                        "dirty 1", "open editor"}));
}

TEST_F(EditControllerTest, SetComponentHandlerKeepsOneReferenceOfEachFace)
{
    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler.get());
    EXPECT_EQ(handler->getRefCount(), 3); // ours, the handler and its second face
    EXPECT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    EXPECT_EQ(handler->getRefCount(), 3); // the same handler again changes nothing

    IPtr<RecordingHandler> plain = owned(new RecordingHandler(false));
    controller->setComponentHandler(plain.get());
    EXPECT_EQ(handler->getRefCount(), 1);
    EXPECT_EQ(plain->getRefCount(), 2);
    EXPECT_EQ(controller->setDirty(true), kNotImplemented);

    EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(plain->getRefCount(), 1);
    EXPECT_EQ(controller->getComponentHandler(), nullptr);
}

TEST_F(EditControllerTest, TerminateEmptiesTheParametersAndDropsTheHandlers)
{
    IPtr<FakeHostApplication> host = owned(new FakeHostApplication);
    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    ASSERT_EQ(controller->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
    controller->setComponentHandler(handler.get());
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(controller->getParameterCount(), 0);
    EXPECT_EQ(controller->findParameter(7), nullptr);
    EXPECT_EQ(handler->getRefCount(), 1);
    EXPECT_EQ(host->getRefCount(), 1);
    // It can be initialised again and take new parameters.
    ASSERT_EQ(controller->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
    controller->add(new Parameter(u"Again", 7));
    EXPECT_EQ(controller->getParameterCount(), 1);
    controller->terminate();
}

TEST_F(EditControllerTest, InterfacesAndClassNames)
{
    for (const FUID* iid : {&IUnitInfo::iid, &IEditController::iid, &IEditController2::iid, &IPluginBase::iid,
                            &IConnectionPoint::iid, &FUnknown::iid}) {
        void* face = nullptr;
        ASSERT_EQ(controller->queryInterface(*iid, &face), kResultOk);
        static_cast<FUnknown*>(face)->release();
    }
    EXPECT_EQ(controller->getRefCount(), 1);
    EXPECT_STREQ(controller->className(), "EditControllerEx1");
    for (const char* name : {"EditControllerEx1", "EditController", "ComponentBase", "FObject"}) {
        EXPECT_TRUE(controller->isKindOf(name)) << name;
    }
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_EQ(controller->setComponentState(nullptr), kNotImplemented);
    EXPECT_EQ(controller->openHelp(false), kResultFalse);
    EXPECT_EQ(controller->openAboutBox(true), kResultFalse);
}

TEST_F(EditControllerTest, KnobModeIsSharedByTheModule)
{
    IPtr<Controller> other = owned(new Controller);
    EXPECT_EQ(controller->setKnobMode(kLinearMode), kResultOk);
    EXPECT_EQ(EditController::getHostKnobMode(), kLinearMode);
    EXPECT_EQ(other->setKnobMode(7), kResultOk);
    EXPECT_EQ(EditController::getHostKnobMode(), 7);
    other->setKnobMode(kCircularMode);
}

TEST_F(EditControllerTest, UnitsAndSelection)
{
    EXPECT_EQ(controller->getUnitCount(), 0);
    ASSERT_TRUE(controller->appendUnit(new Unit(u"Root", kRootUnitId, kNoParentUnitId)));
    ASSERT_TRUE(controller->appendUnit(new Unit(u"EQ", 1)));
    EXPECT_EQ(controller->getUnitCount(), 2);
    UnitInfo info;
    ASSERT_EQ(controller->getUnitInfo(1, info), kResultOk);
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(info.parentUnitId, kRootUnitId);
    EXPECT_EQ(text(info.name), u"EQ");
    EXPECT_EQ(info.programListId, kNoProgramListId);
    EXPECT_EQ(controller->getUnitInfo(2, info), kResultFalse);

    EXPECT_EQ(controller->getSelectedUnit(), kRootUnitId);
    EXPECT_EQ(controller->notifyUnitSelection(), kResultFalse);
    EXPECT_EQ(controller->selectUnit(42), kResultOk); // not checked against the units
    EXPECT_EQ(controller->getSelectedUnit(), 42);
    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler.get());
    EXPECT_EQ(controller->notifyUnitSelection(), kResultOk);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"unit 42"});
    IPtr<RecordingHandler> plain = owned(new RecordingHandler(false));
    controller->setComponentHandler(plain.get());
    EXPECT_EQ(controller->notifyUnitSelection(), kResultFalse);

    UnitID unit = 0;
    EXPECT_EQ(controller->getUnitByBus(kAudio, kInput, 0, 0, unit), kResultFalse);
    EXPECT_EQ(controller->setUnitProgramData(0, 0, nullptr), kResultFalse);
}

TEST_F(EditControllerTest, WithoutProgramListsEveryQueryAnswersFalse)
{
    String128 name;
    ProgramListInfo info;
    EXPECT_EQ(controller->getProgramListCount(), 0);
    EXPECT_EQ(controller->getProgramListInfo(0, info), kResultFalse);
    EXPECT_EQ(controller->getProgramName(0, 0, name), kResultFalse);
    EXPECT_EQ(controller->getProgramInfo(0, 0, "key", name), kResultFalse);
    EXPECT_EQ(controller->hasProgramPitchNames(0, 0), kResultFalse);
    EXPECT_EQ(controller->getProgramPitchName(0, 0, 60, name), kResultFalse);
    EXPECT_EQ(controller->setListProgramName(0, 0, u"x"), kResultFalse);
}

TEST_F(EditControllerTest, ProgramListsAndTheirChangeNotification)
{
    auto* list = new ProgramList(u"Factory", 9, 1);
    list->addProgram(u"Init");
    list->addProgram(u"Warm");
    list->setProgramInfo(1, "MediaType", u"Audio");
    ASSERT_TRUE(controller->addProgramList(list));
    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler.get());

    ProgramListInfo info;
    ASSERT_EQ(controller->getProgramListInfo(0, info), kResultOk);
    EXPECT_EQ(info.id, 9);
    EXPECT_EQ(text(info.name), u"Factory");
    EXPECT_EQ(info.programCount, 2);
    String128 name;
    ASSERT_EQ(controller->getProgramName(9, 1, name), kResultOk);
    EXPECT_EQ(text(name), u"Warm");
    EXPECT_EQ(controller->getProgramName(9, 2, name), kResultFalse);
    ASSERT_EQ(controller->getProgramInfo(9, 1, "MediaType", name), kResultOk);
    EXPECT_EQ(text(name), u"Audio");
    EXPECT_EQ(controller->getProgramInfo(9, 0, "MediaType", name), kResultFalse);
    EXPECT_EQ(controller->hasProgramPitchNames(9, 0), kResultFalse);

    ASSERT_EQ(controller->setListProgramName(9, 0, u"Clean"), kResultOk);
    EXPECT_EQ(handler->calls, std::vector<std::string>{"programList 9 -1"});
    controller->getProgramName(9, 0, name);
    EXPECT_EQ(text(name), u"Clean");
}
