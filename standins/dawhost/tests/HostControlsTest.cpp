// The stand-in host's controls as the extension and a person use them: made through HostServices
// by kind, telling their owner, showing and reading texts, and the matrix asking its definition.
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostServiceObjects.h"

#include "platform/text/Text.h"
#include "platform/text/TypedNumber.h"
#include "testsupport/TypedNumberCases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::ControlKind;
using lx62::dawhost::HostControl;

// An owner that records what it hears and answers as told.
class RecordingOwner : public FObject, public IPlugController
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IPlugController>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    KORVAT_CLASS_NAME("RecordingOwner", FObject)

    tresult findControl(const char8*, FUnknown**) override { return kResultFalse; }
    tresult controlChanged(HostParameter* control, int32 tag) override
    {
        heard.emplace_back(tag, control->getValue());
        return answer;
    }

    std::vector<std::pair<int32, int32>> heard;
    tresult answer = kResultOk;
};

// A matrix definition with one named row and a selection.
class OneRowDefinition : public FObject, public IMatrixDef
{
public:
    tresult queryInterface(const TUID iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    KORVAT_REFCOUNT_FROM(FObject)
    KORVAT_CLASS_NAME("OneRowDefinition", FObject)

    tresult getText(int32 row, const char8* attribute, const char16** text) override
    {
        *text = row == 0 && std::string(attribute) == "name" ? u"Row" : nullptr;
        return *text ? kResultOk : kResultFalse;
    }
    tresult setText(int32 row, const char8*, const char16* text) override
    {
        typed.emplace_back(row, text);
        return kResultOk;
    }
    tresult getState(int32 row, const char8*, uint8* state) override
    {
        *state = row == selected ? 1 : 0;
        return kResultOk;
    }
    tresult setState(int32 row, const char8*, int32) override
    {
        selected = row;
        return kResultOk;
    }

    int32 selected = -1;
    std::vector<std::pair<int32, std::u16string>> typed;
};

class HostControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { lx62::dawhost::addControlClasses(*services); }

    // A new control of the kind's id, as the extension asks for it.
    IPtr<HostControl> make(const FUID& id)
    {
        void* made = nullptr;
        if (services->getClassManager(id, &made) != kResultOk || !made) {
            return {};
        }
        auto* face = static_cast<HostParameter*>(static_cast<FUnknown*>(made));
        IPtr<HostControl> control(HostControl::from(face));
        face->release();
        return control;
    }

    IPtr<lx62::dawhost::ServiceLocator> services = owned(new lx62::dawhost::ServiceLocator);
    IPtr<RecordingOwner> owner = owned(new RecordingOwner);
};

TEST_F(HostControlsTest, EachKindIdGivesANewControlAnsweringItsInterfaces)
{
    struct Case
    {
        const FUID* id;
        ControlKind kind;
        bool list;
        bool matrix;
    };
    for (const Case& entry : {Case{&HostOnOffParameter::iid, ControlKind::OnOff, false, false},
                              Case{&HostSteppedParameter::iid, ControlKind::Stepped, false, false},
                              Case{&HostTextParameter::iid, ControlKind::Text, false, false},
                              Case{&HostListParameter::iid, ControlKind::List, true, false},
                              Case{&kHostMatrixClassId, ControlKind::Matrix, false, true}}) {
        SCOPED_TRACE(lx62::dawhost::controlKindName(entry.kind));
        IPtr<HostControl> first = make(*entry.id);
        IPtr<HostControl> second = make(*entry.id);
        ASSERT_TRUE(first);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(entry.kind, first->kind());
        HostParameter* face = first.get();
        EXPECT_TRUE(queryInterfaceAs<HostValueControl>(face));
        EXPECT_TRUE(queryInterfaceAs<HostValueRepresentationHolder>(face));
        EXPECT_EQ(entry.list, static_cast<bool>(queryInterfaceAs<HostListControl>(face)));
        EXPECT_EQ(entry.matrix, static_cast<bool>(queryInterfaceAs<HostMatrixControl>(face)));
    }
    services->withhold("control list");
    EXPECT_FALSE(make(HostListParameter::iid));
}

TEST_F(HostControlsTest, APersonsValueStaysInRangeAndReachesTheOwnerWithItsAnswer)
{
    IPtr<HostControl> stepped = make(HostSteppedParameter::iid);
    stepped->setOwner(owner, 2000);
    stepped->setMinimum(0);
    stepped->setMaximum(4);
    EXPECT_EQ(kResultOk, stepped->userSetValue(9));
    EXPECT_EQ(4, stepped->value());
    owner->answer = kResultFalse;
    EXPECT_EQ(kResultFalse, stepped->userSetValue(-3));
    EXPECT_EQ(0, stepped->value());
    EXPECT_EQ((std::vector<std::pair<int32, int32>>{{2000, 4}, {2000, 0}}), owner->heard);

    // The extension's own changes: told only with notify 1, and taken as they come.
    stepped->setValue(7, 0);
    stepped->setValue(3, 1);
    EXPECT_EQ((std::vector<std::pair<int32, int32>>{{2000, 4}, {2000, 0}, {2000, 3}}), owner->heard);

    IPtr<HostControl> text = make(HostTextParameter::iid);
    text->setOwner(owner, 3000);
    EXPECT_EQ(kResultFalse, text->userSetValue(1));
    EXPECT_EQ(3u, owner->heard.size());
}

TEST_F(HostControlsTest, ListTextsShowTheValueAndTypedTextChoosesAnEntry)
{
    IPtr<HostControl> list = make(HostListParameter::iid);
    list->setOwner(owner, 4000);
    const char16* texts[] = {u" 40Hz", u" 60Hz", u" 80Hz", nullptr};
    list->setTexts(texts);
    EXPECT_EQ(2, list->maximum());
    list->setValue(1, 0);
    EXPECT_EQ(u" 60Hz", list->displayText());
    EXPECT_EQ(kResultOk, list->userTypeText(u" 80Hz"));
    EXPECT_EQ(2, list->value());
    EXPECT_EQ(kResultOk, list->userTypeText(u"40"));
    EXPECT_EQ(0, list->value());
    EXPECT_EQ(kResultFalse, list->userTypeText(u"loud"));
    EXPECT_EQ(kResultOk, list->userSetValue(5)) << "kept to the texts";
    EXPECT_EQ(2, list->value());

    // The display text is cut to the buffer and always ended.
    char16 buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(kResultOk, list->getDisplayText(buffer, 4));
    EXPECT_EQ(std::u16string(u" 80"), std::u16string(buffer));
    EXPECT_EQ(kInvalidArgument, list->getDisplayText(buffer, 0));

    // A value outside the texts shows its number; an on/off control its state.
    list->setValue(9, 0);
    EXPECT_EQ(u"9", list->displayText());
    IPtr<HostControl> toggle = make(HostOnOffParameter::iid);
    EXPECT_EQ(u"Off", toggle->displayText());
    toggle->setValue(1, 0);
    EXPECT_EQ(u"On", toggle->displayText());
}

// A number typed into a list of numbers takes the nearest text shown, as a plug-in's value field
// takes it; a list of words takes a whole number as its step.
TEST_F(HostControlsTest, ATypedNumberChoosesTheNearestListText)
{
    const char16* levels[] = {u"2.45", u"2.50", u"2.55", u"6.45", nullptr};
    const char16* gains[] = {u" +4dBu", u"-10dBV", nullptr};
    const char16* types[] = {u"ChStrp", u"Clean", u"Crnch", nullptr};
    struct Case
    {
        const char16* const* texts;
        const char16* typed;
        int32 chosen; // -1: refused
    };
    const Case cases[] = {
        {levels, u"2.5", 1},   {levels, u"2.50", 1},  {levels, u" 2.5 ", 1},  {levels, u"+2.5", 1},
        {levels, u"2.503", 1}, {levels, u"2.548", 2}, {levels, u"6.45", 3},   {levels, u"2.53", 2},
        {levels, u"3", 2},     {levels, u"1", 0},     {levels, u"9", 3},      {levels, u"2.5dB", -1},
        {levels, u"nan", -1},  {levels, u"", -1},     {gains, u"4", 0},       {gains, u"+4dBU", 0},
        {gains, u"-10", 1},    {gains, u"-10dBv", 1}, {types, u"Clean", 1},   {types, u"2", 2},
        {types, u"2.0", -1},
    };
    const lx62::testing::LocaleForMark pointLocale('.');
    for (const Case& c : cases) {
        IPtr<HostControl> list = make(HostListParameter::iid);
        list->setOwner(owner, 4000);
        list->setTexts(c.texts);
        list->setValue(0, 0);
        const std::u16string typed(c.typed);
        const std::string shown(typed.begin(), typed.end());
        EXPECT_EQ(c.chosen >= 0 ? kResultOk : kResultFalse, list->userTypeText(c.typed)) << "\"" << shown << "\"";
        EXPECT_EQ(std::max(c.chosen, 0), list->value()) << "\"" << shown << "\"";
    }
}

// The pane's Drive knob reads a typed number as the strip's own value field does (the shared table),
// a decimal comma where the person's locale writes one.
TEST_F(HostControlsTest, APaneKnobReadsTypedNumbersAsThePluginsFieldDoes)
{
    std::vector<std::u16string> texts;
    for (int step = 0; step <= 200; ++step) {
        const std::string text = lx62::text::format("%5.2f", 0.05 * step);
        texts.emplace_back(text.begin(), text.end());
    }
    std::vector<const char16*> table;
    for (const std::u16string& text : texts) {
        table.push_back(text.c_str());
    }
    table.push_back(nullptr);
    for (const lx62::testing::TypedDriveCase& c : lx62::testing::kTypedDriveCases) {
        const lx62::testing::LocaleForMark locale(c.mark);
        if (lx62::text::userDecimalMark() != c.mark) {
            GTEST_SKIP() << "no locale with the decimal mark " << c.mark << " installed";
        }
        IPtr<HostControl> knob = make(HostListParameter::iid);
        knob->setOwner(owner, 4000);
        knob->setTexts(table.data());
        knob->setValue(100, 0);
        const std::string typed(c.typed);
        EXPECT_EQ(c.step >= 0 ? kResultOk : kResultFalse, knob->userTypeText(std::u16string(typed.begin(), typed.end())))
            << '"' << typed << "\" " << c.mark;
        EXPECT_EQ(c.step >= 0 ? c.step : 100, knob->value()) << '"' << typed << "\" " << c.mark;
    }
    // The pane answers false where it wrote nothing new (the value the knob holds already): the text
    // is taken all the same, not kept as refused.
    const lx62::testing::LocaleForMark point('.');
    IPtr<HostControl> knob = make(HostListParameter::iid);
    knob->setOwner(owner, 4000);
    knob->setTexts(table.data());
    knob->setValue(200, 0);
    owner->answer = kResultFalse;
    for (const char16* typed : {u"11", u"10.00", u"10.01", u"1e1"}) {
        EXPECT_EQ(kResultOk, knob->userTypeText(typed)) << "at 10.00";
        EXPECT_EQ(200, knob->value());
    }
    EXPECT_EQ(kResultFalse, knob->userTypeText(u"abc"));
}

TEST_F(HostControlsTest, MatrixAsksItsDefinitionForRowsAndPassesAPersonsChoices)
{
    IPtr<HostControl> matrix = make(kHostMatrixClassId);
    IPtr<OneRowDefinition> definition = owned(new OneRowDefinition);
    EXPECT_EQ(kResultFalse, matrix->userSelectRow(0)) << "no definition yet";
    matrix->setRowCount(2);
    matrix->setDefinition(definition);
    std::vector<lx62::dawhost::MatrixRow> rows = matrix->matrixRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_TRUE(rows[0].hasName);
    EXPECT_EQ(u"Row", rows[0].name);
    EXPECT_FALSE(rows[1].hasName) << "no text given: none shown";
    EXPECT_FALSE(rows[0].selected);

    EXPECT_EQ(kResultOk, matrix->userSelectRow(1));
    EXPECT_TRUE(matrix->matrixRows()[1].selected);
    EXPECT_EQ(kResultFalse, matrix->userSelectRow(2)) << "no such row";
    EXPECT_EQ(kResultOk, matrix->userTypeRowText(0, u"-6.0"));
    ASSERT_EQ(1u, definition->typed.size());
    EXPECT_EQ(u"-6.0", definition->typed[0].second);

    EXPECT_EQ(kResultOk, matrix->refreshRow(1));
    EXPECT_EQ(kInvalidArgument, matrix->refreshRow(2));
    EXPECT_EQ(1, matrix->refreshCount(1));
}

} // namespace
