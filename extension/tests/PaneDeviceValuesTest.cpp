// What the device reports, in the stand-in brand host lx62-dawhost with the extension module against
// the emulator: every control of the input panes and of the hardware setup window shows the device's
// value and the host writes nothing back (a value shown is no person's choice), and an effect a
// person chooses in a pane's list stays inserted, with its editor, while the device's own changes of
// the insert and the amp type reach the list and the editor.
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "testsupport/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace param = lx62::protocol::param;

using lx62::dawhost::testing::DrivenHost;

constexpr const char* kSetup = "AudioHardwareSetupPanel";
constexpr const char* kEditorTitle = "window ZelvaneVstEditor55 title \"Korvat LX62 ";
constexpr int kStepMs = 30000;

class PaneDeviceValues : public lx62::dawhost::testing::DrivenHostOnDeviceTest
{
protected:
    PaneDeviceValues() : DrivenHostOnDeviceTest("panedevice") {}

    void startHost(const std::vector<std::string>& channels, const std::vector<std::string>& effects)
    {
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        std::vector<std::string> arguments = {"--follow", "--run-for", "0", "--steps-from-input"};
        for (const std::string& effect : effects) {
            arguments.insert(arguments.end(), {"--effect-module", effect});
        }
        for (const std::string& channel : channels) {
            arguments.insert(arguments.end(), {"--channel", channel});
        }
        arguments.push_back(LX62_EXTENSION_MODULE);
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, arguments));
        ASSERT_TRUE(host.waitFor("view ZelvaneInputHardwareAndTavorin7StyleMixer made")) << host.log();
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
    }

    // The parameter changes the device received since its log was cleared, but the pairing and
    // fader link of the inputs: a pane made writes its channel's layout in the host (mono or pair).
    std::vector<std::string> writesHeard() const
    {
        std::vector<std::string> writes;
        for (const std::string& line : device.log()) {
            std::vector<uint8_t> bytes;
            std::istringstream pairs(line.substr(0, line.find(';')));
            for (std::string pair; pairs >> pair;) {
                bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
            }
            const auto change = lx62::protocol::sysex::readParamChange(bytes);
            if (change && change->param != param::ChPairOnf && change->param != param::ChFaderLinkOnf) {
                writes.push_back(std::to_string(change->param) + " " + std::to_string(change->element) +
                                 " = " + std::to_string(change->value));
            }
        }
        return writes;
    }

    // The person's change of a pane control.
    void personSets(const std::string& channel, const std::string& control, int value)
    {
        ASSERT_TRUE(host.step({"--set-at", "0", channel, control, std::to_string(value)}));
        ASSERT_TRUE(host.waitFor(
            "person sets " + control + " of " + channel + " to " + std::to_string(value),
            host.count("person sets " + control + " of " + channel + " to " + std::to_string(value)) + 1))
            << host.log();
    }

    // The device holds `value` and still does a moment later (a swap the host would undo shows then).
    bool holdsSteadily(int param, int element, int value)
    {
        if (!device.waitForValue(static_cast<uint16_t>(param), static_cast<uint16_t>(element), value)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return device.value(static_cast<uint16_t>(param), static_cast<uint16_t>(element)) == value;
    }
};

// A change on the device's panel, and what each window then shows.
struct Shown
{
    const char* owner;
    const char* control;
    int value;
};
struct PanelChange
{
    int param;
    int element;
    int value;
    std::vector<Shown> shown;
};

TEST_F(PaneDeviceValues, EveryControlShowsTheDevicesChangeAndTheHostWritesNothing)
{
    // Inputs 1, 2, the pair 3 and 4, 5 and 6: panes 0, 1, 7, 4 and 5.
    startHost({"LX62 Input 1", "LX62 Input 2", "LX62 Input 3,LX62 Input 4", "LX62 Input 5", "LX62 Input 6"},
              {});
    host.step({"--action-at", "0"});
    ASSERT_TRUE(host.waitFor(std::string("window ") + kSetup + " title")) << host.log();
    device.mustControl("log clear");

    // Every (parameter, element) a pane or the setup window shows (inputs 5 and 6 show no phantom
    // power), each to a value unlike its default, and some back again.
    const std::vector<PanelChange> changes = {
        {2, 0, 1, {{"Audio 1", "phaseInvert", 1}}},
        {2, 2, 1, {{"Audio 3", "phaseInvert", 1}}},
        {2, 2, 0, {{"Audio 3", "phaseInvert", 0}}},
        {2, 2, 1, {{"Audio 3", "phaseInvert", 1}}},
        {3, 1, 1, {{"Audio 2", "highPassFilter", 1}}},
        // The pair's pane shows its first input's phase (each input of a pair has its own on the
        // device): the second input's changes (one like the first's, one unlike) leave it as it
        // is, which the next row's change shows once it has come after them.
        {2, 3, 1, {}},
        {2, 3, 0, {}},
        {3, 2, 1, {{"Audio 3", "highPassFilter", 1}, {"Audio 3", "phaseInvert", 1}}},
        {14, 0, 90, {{"Audio 1", "reverbSend", 90}}},
        {14, 2, 77, {{"Audio 3", "reverbSend", 77}}},
        {14, 4, 33, {{"Audio 4", "reverbSend", 33}}},
        {40, 0, 1, {{"Audio 1", "phantomPower", 1}, {"Audio 2", "phantomPower", 1}}},
        {40, 1, 1, {{"Audio 3", "phantomPower", 1}}},
        {param::ChFxInsPostPatch, 0, 1, {{"Audio 1", "insertMode", 1}, {"Audio 1", "effectType", 0}}},
        {44, 0, 150, {{"Audio 1", "driveAmount", 150}}},
        {54, 0, 60, {{"Audio 1", "morphFactor", 60}}},
        {param::ChFxInsPrePatch, 2, 2, {{"Audio 3", "insertMode", 2}, {"Audio 3", "effectType", 0}}},
        {44, 1, 20, {{"Audio 3", "driveAmount", 20}}},
        {param::GtrFxType, 0, 3, {}},
        {param::ChGtrFxInsPrePatch, 1, 1, {{"Audio 2", "insertMode", 2}, {"Audio 2", "effectType", 4}}},
        {165, 0, 99, {{"Audio 2", "gdriveOutputLevel", 99}}},
        {param::GtrFxType, 0, 0, {{"Audio 2", "effectType", 1}}},
        {111, 0, 20, {{"Audio 2", "gcleanOutputLevel", 20}}},
        {param::GtrFxType, 0, 1, {{"Audio 2", "effectType", 2}}},
        {129, 0, 21, {{"Audio 2", "gcrunchOutputLevel", 21}}},
        {param::GtrFxType, 0, 2, {{"Audio 2", "effectType", 3}}},
        {147, 0, 22, {{"Audio 2", "gleadOutputLevel", 22}}},
        {param::ChGtrFxInsPrePatch, 1, 0, {{"Audio 2", "insertMode", 0}, {"Audio 2", "effectType", 0}}},
        {param::ChGtrFxInsPostPatch, 5, 1, {{"Audio 5", "insertMode", 1}, {"Audio 5", "effectType", 3}}},
        {param::ChFxInsPostPatch, 0, 0, {{"Audio 1", "insertMode", 0}}},
        {34, 0, 1, {{kSetup, "phonesSource1", 1}}},
        {79, 0, 70, {{kSetup, "reverbLevel0", 70}}},
        {80, 0, 60, {{kSetup, "reverbLevel1", 60}}},
        {65, 0, 2, {{kSetup, "reverbType", 2}}},
        {66, 0, 30, {{kSetup, "reverbTime", 30}}},
        {37, 0, 1, {{kSetup, "reverbDestination", 1}}},
        {4, 0, 4, {{kSetup, "hpf", 4}}},
        {41, 2, 0, {{kSetup, "inputLevel", 0}}},
        {100, 0, 1, {{kSetup, "loopBack", 1}}},
    };
    for (const PanelChange& change : changes) {
        const std::string set = std::to_string(change.param) + " " + std::to_string(change.element) + " " +
                                std::to_string(change.value);
        device.mustControl("set " + set);
        for (const Shown& shown : change.shown) {
            EXPECT_TRUE(host.showsValue(shown.owner, shown.control, shown.value))
                << "after set " << set << ": " << shown.control << " of " << shown.owner << "\n"
                << host.log();
        }
        EXPECT_EQ(std::vector<std::string>{}, writesHeard()) << "after set " << set;
    }
    // The device holds what its panel set: nothing was inserted, released or written back.
    for (const PanelChange& change : changes) {
        if (&change == &changes.back() ||
            std::none_of(&change + 1, changes.data() + changes.size(), [&](const PanelChange& later) {
                return later.param == change.param && later.element == change.element;
            })) {
            EXPECT_EQ(change.value, device.value(static_cast<uint16_t>(change.param),
                                                 static_cast<uint16_t>(change.element)))
                << "parameter " << change.param << " element " << change.element;
        }
    }
    EXPECT_EQ(0, device.value(2, 3)) << "the pair's second input keeps its phase";
}

TEST_F(PaneDeviceValues, AnAmpChosenInAPaneStaysInsertedAndTheDevicesTypeReachesListAndEditor)
{
    startHost({"LX62 Input 1", "LX62 Input 6"}, {LX62_STRIP_M_BUNDLE, LX62_CLEAN_BUNDLE, LX62_CRUNCH_BUNDLE,
                                                 LX62_LEAD_BUNDLE, LX62_DRIVE_BUNDLE});
    // Unlike the defaults: the reverb send, phase and amp type.
    for (const char* setting : {"set 14 0 90", "set 2 0 1", "set 102 0 2"}) {
        device.mustControl(setting);
    }

    // The strip inserted after the patch point on input 1, then the crunch amp in its place.
    personSets("Audio 1", "insertMode", 1);
    ASSERT_TRUE(device.waitForValue(param::ChFxInsPostPatch, 0, 1)) << host.log();
    personSets("Audio 1", "effectType", 2);
    EXPECT_TRUE(holdsSteadily(param::GtrFxType, 0, 1)) << host.log();
    EXPECT_EQ(1, device.value(param::ChGtrFxInsPostPatch, 0))
        << "the amp stays inserted after the patch point";
    EXPECT_EQ(0, device.value(param::ChFxInsPostPatch, 0)) << "the strip is gone";
    EXPECT_TRUE(host.showsValue("Audio 1", "effectType", 2)) << host.log();
    EXPECT_TRUE(host.showsValue("Audio 1", "insertMode", 1)) << host.log();
    personSets("Audio 1", "editInsert", 1);
    EXPECT_TRUE(host.waitFor(std::string(kEditorTitle) + "Vintora - CRUNCH 1\"")) << host.log();

    // Another amp type where the amp is: only the type changes, and the editor is the new type's.
    personSets("Audio 1", "effectType", 3);
    EXPECT_TRUE(holdsSteadily(param::GtrFxType, 0, 2)) << host.log();
    EXPECT_EQ(1, device.value(param::ChGtrFxInsPostPatch, 0));
    EXPECT_TRUE(host.waitFor(std::string(kEditorTitle) + "Vintora - LEAD 1\"")) << host.log();

    // The device's own amp type: the list and the open editor follow it.
    device.mustControl("set 102 0 3");
    EXPECT_TRUE(host.showsValue("Audio 1", "effectType", 4)) << host.log();
    EXPECT_TRUE(host.waitFor(std::string(kEditorTitle) + "Vintora - DRIVE 1\"")) << host.log();

    // Back to the strip.
    personSets("Audio 1", "effectType", 0);
    EXPECT_TRUE(holdsSteadily(param::ChGtrFxInsPostPatch, 0, 0)) << host.log();
    EXPECT_NE(0, device.value(param::ChFxInsPostPatch, 0)) << "the strip is inserted again";
    EXPECT_TRUE(host.showsValue("Audio 1", "effectType", 0)) << host.log();

    // The clean amp inserted on input 6 from the device's side: the list shows it, and the
    // person's lead takes its place.
    device.mustControl("set 102 0 0");
    device.mustControl("set 175 5 1");
    EXPECT_TRUE(host.showsValue("Audio 2", "effectType", 1)) << host.log();
    EXPECT_TRUE(host.showsValue("Audio 2", "insertMode", 2)) << host.log();
    personSets("Audio 2", "effectType", 3);
    EXPECT_TRUE(holdsSteadily(param::GtrFxType, 0, 2)) << host.log();
    EXPECT_EQ(1, device.value(param::ChGtrFxInsPrePatch, 5)) << "the amp stays before the patch point";
    EXPECT_TRUE(host.showsValue("Audio 2", "effectType", 3)) << host.log();
}

// A text typed into a pane knob, with the knob's input and insert, reaches the device at that
// knob's own value and nowhere else: the device's whole memory after it differs from before only
// there (and where the device's own rule follows a morph position). The text is the one the knob
// shows for another value, as a person reads it there; every value starts unlike its default, and
// each knob's partner (the other input, the other strip units) holds a value unlike the typed one.
struct TypedKnob
{
    const char* owner;
    const char* control;
    uint16_t param;
    uint16_t element;
    int start;
    int typed;
};

TEST_F(PaneDeviceValues, ATextTypedIntoAPaneKnobChangesOnlyThatKnobsValueOnTheDevice)
{
    startHost({"LX62 Input 1", "LX62 Input 2"}, {LX62_STRIP_M_BUNDLE, LX62_CLEAN_BUNDLE, LX62_CRUNCH_BUNDLE,
                                                 LX62_LEAD_BUNDLE, LX62_DRIVE_BUNDLE});
    // Every strip unit's drive and morph position, and both inputs' reverb sends, unlike their
    // defaults and unlike each other.
    for (uint16_t unit = 0; unit < 4; ++unit) {
        device.mustControl("set 44 " + std::to_string(unit) + " " + std::to_string(40 + 30 * unit));
        device.mustControl("set 54 " + std::to_string(unit) + " " + std::to_string(10 + 20 * unit));
    }
    device.mustControl("set 14 1 100");
    // The strip on input 1 (the device's first strip unit), the lead amp on input 2.
    personSets("Audio 1", "insertMode", 1);
    ASSERT_TRUE(device.waitForValue(param::ChFxInsPostPatch, 0, 1)) << host.log();
    personSets("Audio 2", "insertMode", 1);
    personSets("Audio 2", "effectType", 3);
    ASSERT_TRUE(holdsSteadily(param::GtrFxType, 0, 2)) << host.log();

    const std::vector<TypedKnob> knobs = {
        {"Audio 1", "reverbSend", param::ChSendFxBusLevel, 0, 90, 60},
        {"Audio 2", "reverbSend", param::ChSendFxBusLevel, 1, 30, 100},
        {"Audio 1", "driveAmount", param::FxCompDrive, 0, 150, 25},
        {"Audio 1", "morphFactor", param::FxMorphValue, 0, 70, 15},
        {"Audio 2", "gleadOutputLevel", param::GtrFxLeadOutput, 0, 80, 33},
    };
    int mark = device.value(param::ChPhaseOnf, 1);
    for (const TypedKnob& knob : knobs) {
        SCOPED_TRACE(std::string(knob.control) + " of " + knob.owner);
        const std::string at = std::to_string(knob.param) + " " + std::to_string(knob.element) + " ";
        // The text the knob shows at the value to type, then the knob at its start on the panel.
        device.mustControl("set " + at + std::to_string(knob.typed));
        const std::string text = host.shownText(knob.owner, knob.control, knob.typed);
        ASSERT_FALSE(text.empty()) << host.log();
        device.mustControl("set " + at + std::to_string(knob.start));
        ASSERT_TRUE(host.showsValue(knob.owner, knob.control, knob.start)) << host.log();
        const lx62::device::testing::DeviceMemoryValues before = device.memory();

        ASSERT_TRUE(host.step({"--type-at", "0", knob.owner, knob.control, text}));
        ASSERT_TRUE(device.waitForValue(knob.param, knob.element, knob.typed)) << "typed \"" << text << "\"\n"
                                                                               << host.log();
        // All the host sends for the text has reached the device once a change the person makes
        // after it has (input 2's phase).
        mark = mark == 0 ? 1 : 0;
        personSets("Audio 2", "phaseInvert", mark);
        ASSERT_TRUE(device.waitForValue(param::ChPhaseOnf, 1, mark)) << host.log();
        std::vector<lx62::device::testing::MemoryAddress> expected = {{knob.param, knob.element, 0},
                                                                      {param::ChPhaseOnf, 1, 0}};
        if (knob.param == param::FxMorphValue) {
            for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
                expected.push_back({follower, knob.element, 0});
            }
        }
        EXPECT_EQ(std::vector<std::string>{},
                  lx62::device::testing::memoryDifferences(before, device.memory(), expected))
            << "typed \"" << text << "\" into " << knob.control << " of " << knob.owner;
        EXPECT_TRUE(host.showsValue(knob.owner, knob.control, knob.typed)) << host.log();
    }
}

// Every knob and switch of every pane that writes the device, on every mono input and on every
// pair, turned as a person turns it (the pane control's new value) and typed (the device's own text
// for another value, as the knob shows it): the device's whole memory differs after each only at
// that control's own value, and where the device's own rules follow it (a morph position's 17
// values; a pair's partner input, and the partner FX unit of a linked pair of units). Every channel
// and FX unit starts unlike its default and unlike the others and the values the person chooses,
// so a write that also reaches another input, unit or parameter shows.
class EveryPaneControl : public PaneDeviceValues
{
protected:
    using MemoryAddress = lx62::device::testing::MemoryAddress;

    // A pane as the host mixer shows it: its channel and the device's input channels it stands for.
    struct Pane
    {
        const char* owner;
        uint16_t first;
        bool pair;
        bool showsHighPassFilter;
    };

    static int32_t fraction(uint16_t id, int twentieths)
    {
        const lx62::protocol::ParamDescriptor* descriptor = lx62::protocol::paramDescriptor(id);
        return descriptor->minimum + (descriptor->maximum - descriptor->minimum) * twentieths / 20;
    }

    void setOnPanel(uint16_t id, uint16_t element, int32_t value)
    {
        device.mustControl("set " + std::to_string(id) + " " + std::to_string(element) + " " +
                           std::to_string(value));
    }

    // The host lays each input out as its pane shows it (mono or pair) once the pane is made.
    bool laidOut(const std::vector<Pane>& panes)
    {
        for (const Pane& pane : panes) {
            const int32_t pair = pane.pair ? 1 : 0;
            if (!device.waitForValue(param::ChPairOnf, pane.first, pair) ||
                !device.waitForValue(param::ChFaderLinkOnf, pane.first, pair)) {
                return false;
            }
        }
        return true;
    }

    // Start values: channel or unit k at k+1 twentieths of the range; the person turns to k+8 and
    // types k+14, values no other channel or unit holds.
    void startUnlikeDefaults()
    {
        for (uint16_t channel = 0; channel < lx62::protocol::kChannelCount; ++channel) {
            setOnPanel(param::ChSendFxBusLevel, channel, fraction(param::ChSendFxBusLevel, channel + 1));
            setOnPanel(param::ChPhaseOnf, channel, channel % 2);
            setOnPanel(param::ChHpfOnf, channel, (channel + 1) % 2);
        }
        for (uint16_t unit = 0; unit < lx62::protocol::kFxUnitCount; ++unit) {
            setOnPanel(param::FxCompDrive, unit, fraction(param::FxCompDrive, unit + 1));
            setOnPanel(param::FxMorphValue, unit, fraction(param::FxMorphValue, unit + 1));
        }
        int level = 1;
        for (const uint16_t output :
             {param::GtrFxCleanOutput, param::GtrFxCrunchOutput, param::GtrFxLeadOutput, param::GtrFxDriveOutput}) {
            setOnPanel(output, 0, fraction(output, level++));
        }
    }

    // `at` with the values the device's link rules keep equal to it: a paired input's partner, a
    // linked FX unit's partner.
    std::vector<MemoryAddress> withLinkedPartner(std::vector<MemoryAddress> at)
    {
        const size_t own = at.size();
        for (size_t i = 0; i < own; ++i) {
            const MemoryAddress address = at[i];
            const uint16_t group = lx62::protocol::paramDescriptor(address.param)->elementGroup;
            const bool linked =
                (group == lx62::protocol::group::Channel && device.value(param::ChPairOnf, address.element) != 0) ||
                (group == lx62::protocol::group::FxUnit && device.value(param::FxStereoLinkOnf, address.element) != 0);
            if (linked) {
                at.push_back({address.param, static_cast<uint16_t>(address.element ^ 1u), address.index});
            }
        }
        return at;
    }

    // The person's change of `control` on `pane` (turned to `value`, or typed as the text the knob
    // shows for it), then the mark's, a change on another pane: once the mark reached the device,
    // all the host sent for the change has. The whole memory differs only at `own` and the mark.
    void changesOnlyItsOwnValue(const Pane& pane, const char* control, std::vector<MemoryAddress> own,
                                int32_t value, bool typed, const Pane& mark)
    {
        const MemoryAddress at = own.front();
        std::string text;
        if (typed) {
            const int32_t start = device.value(at.param, at.element);
            setOnPanel(at.param, at.element, value);
            text = host.shownText(pane.owner, control, value);
            ASSERT_FALSE(text.empty()) << control << " of " << pane.owner << "\n" << host.log();
            setOnPanel(at.param, at.element, start);
            ASSERT_TRUE(host.showsValue(pane.owner, control, start)) << host.log();
        }
        const std::string what = std::string(control) + " of " + pane.owner +
                                 (typed ? " typed \"" + text + "\"" : " turned to " + std::to_string(value));
        SCOPED_TRACE(what);
        const lx62::device::testing::DeviceMemoryValues before = device.memory();
        if (typed) {
            ASSERT_TRUE(host.step({"--type-at", "0", pane.owner, control, text}));
        } else {
            personSets(pane.owner, control, value);
        }
        ASSERT_TRUE(device.waitForValue(at.param, at.element, value)) << host.log();

        const int32_t markValue = fraction(param::ChSendFxBusLevel,
                                           device.value(param::ChSendFxBusLevel, mark.first) ==
                                                   fraction(param::ChSendFxBusLevel, 19)
                                               ? 18
                                               : 19);
        personSets(mark.owner, "reverbSend", markValue);
        ASSERT_TRUE(device.waitForValue(param::ChSendFxBusLevel, mark.first, markValue)) << host.log();
        for (const MemoryAddress& marked : withLinkedPartner({{param::ChSendFxBusLevel, mark.first, 0}})) {
            own.push_back(marked);
        }
        EXPECT_EQ(std::vector<std::string>{}, lx62::device::testing::memoryDifferences(before, device.memory(), own))
            << what << ", then reverbSend of " << mark.owner << " turned to " << markValue;
        EXPECT_TRUE(host.showsValue(pane.owner, control, value)) << what << "\n" << host.log();
    }

    // A knob turned and typed, to values no other channel or unit holds.
    void knobActsOnlyThere(const Pane& pane, const char* control, const std::vector<MemoryAddress>& own,
                           uint16_t rank, const Pane& mark)
    {
        const std::vector<MemoryAddress> followed = withLinkedPartner(own);
        const uint16_t id = own.front().param;
        ASSERT_NO_FATAL_FAILURE(changesOnlyItsOwnValue(pane, control, followed, fraction(id, rank + 8), false, mark));
        ASSERT_NO_FATAL_FAILURE(changesOnlyItsOwnValue(pane, control, followed, fraction(id, rank + 14), true, mark));
    }

    // A switch turned to the other state and back.
    void switchActsOnlyThere(const Pane& pane, const char* control, const std::vector<MemoryAddress>& own,
                             const Pane& mark)
    {
        const int32_t start = device.value(own.front().param, own.front().element);
        ASSERT_TRUE(host.showsValue(pane.owner, control, start)) << host.log();
        ASSERT_NO_FATAL_FAILURE(changesOnlyItsOwnValue(pane, control, own, 1 - start, false, mark));
        ASSERT_NO_FATAL_FAILURE(changesOnlyItsOwnValue(pane, control, own, start, false, mark));
    }

    // The strip inserted on the pane: its FX unit's drive and morph position.
    void stripKnobsActOnlyThere(const Pane& pane, const Pane& mark)
    {
        personSets(pane.owner, "insertMode", 1);
        ASSERT_TRUE(lx62::testing::eventually(
            [&] { return device.value(param::ChFxInsPostPatch, pane.first) != 0; }, std::chrono::seconds(10)))
            << "the strip is inserted on " << pane.owner << "\n"
            << host.log();
        const auto unit = static_cast<uint16_t>(device.value(param::ChFxInsPostPatch, pane.first) - 1);
        ASSERT_TRUE(host.showsValue(pane.owner, "driveAmount", device.value(param::FxCompDrive, unit))) << host.log();
        ASSERT_NO_FATAL_FAILURE(knobActsOnlyThere(pane, "driveAmount", {{param::FxCompDrive, unit, 0}}, unit, mark));
        std::vector<MemoryAddress> morph = {{param::FxMorphValue, unit, 0}};
        for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
            morph.push_back({follower, unit, 0});
        }
        ASSERT_NO_FATAL_FAILURE(knobActsOnlyThere(pane, "morphFactor", morph, unit, mark));
    }

    // Each amp type inserted on a mono pane in turn: its output level.
    void ampLevelsActOnlyThere(const Pane& pane, const Pane& mark)
    {
        struct Amp
        {
            const char* control;
            uint16_t level;
        };
        const Amp amps[] = {{"gcleanOutputLevel", param::GtrFxCleanOutput},
                            {"gcrunchOutputLevel", param::GtrFxCrunchOutput},
                            {"gleadOutputLevel", param::GtrFxLeadOutput},
                            {"gdriveOutputLevel", param::GtrFxDriveOutput}};
        int type = 1;
        for (const Amp& amp : amps) {
            personSets(pane.owner, "effectType", type);
            ASSERT_TRUE(holdsSteadily(param::GtrFxType, 0, type - 1)) << host.log();
            ASSERT_EQ(1, device.value(param::ChGtrFxInsPostPatch, pane.first)) << host.log();
            ASSERT_TRUE(host.showsValue(pane.owner, amp.control, device.value(amp.level, 0))) << host.log();
            ASSERT_NO_FATAL_FAILURE(
                knobActsOnlyThere(pane, amp.control, {{amp.level, 0, 0}}, static_cast<uint16_t>(type), mark));
            ++type;
        }
    }

    void releaseInsert(const Pane& pane)
    {
        personSets(pane.owner, "insertMode", 0);
        ASSERT_TRUE(device.waitForValue(param::ChFxInsPostPatch, pane.first, 0)) << host.log();
        ASSERT_TRUE(device.waitForValue(param::ChGtrFxInsPostPatch, pane.first, 0)) << host.log();
    }

    // `markDistance`: how many panes on the mark's pane is, never the next input.
    void everyControlActsOnlyThere(const std::vector<Pane>& panes, size_t markDistance, bool amps)
    {
        std::vector<std::string> channels;
        for (const Pane& pane : panes) {
            channels.push_back("LX62 Input " + std::to_string(pane.first + 1) +
                               (pane.pair ? ",LX62 Input " + std::to_string(pane.first + 2) : ""));
        }
        ASSERT_NO_FATAL_FAILURE(startHost(channels, {LX62_STRIP_M_BUNDLE, LX62_CLEAN_BUNDLE, LX62_CRUNCH_BUNDLE,
                                                     LX62_LEAD_BUNDLE, LX62_DRIVE_BUNDLE}));
        ASSERT_TRUE(laidOut(panes)) << host.log();
        startUnlikeDefaults();
        for (size_t index = 0; index < panes.size(); ++index) {
            const Pane& pane = panes[index];
            const Pane& mark = panes[(index + markDistance) % panes.size()];
            std::vector<MemoryAddress> phase = {{param::ChPhaseOnf, pane.first, 0}};
            if (pane.pair) {
                // The pair's pane shows and writes one phase for both of its inputs.
                const auto second = static_cast<uint16_t>(pane.first + 1);
                phase.push_back({param::ChPhaseOnf, second, 0});
                setOnPanel(param::ChPhaseOnf, second, device.value(param::ChPhaseOnf, pane.first));
            }
            ASSERT_NO_FATAL_FAILURE(
                knobActsOnlyThere(pane, "reverbSend", {{param::ChSendFxBusLevel, pane.first, 0}}, pane.first, mark));
            ASSERT_NO_FATAL_FAILURE(switchActsOnlyThere(pane, "phaseInvert", phase, mark));
            if (pane.showsHighPassFilter) {
                ASSERT_NO_FATAL_FAILURE(switchActsOnlyThere(
                    pane, "highPassFilter", withLinkedPartner({{param::ChHpfOnf, pane.first, 0}}), mark));
            }
            ASSERT_NO_FATAL_FAILURE(stripKnobsActOnlyThere(pane, mark));
            if (amps) {
                ASSERT_NO_FATAL_FAILURE(ampLevelsActOnlyThere(pane, mark));
            }
            ASSERT_NO_FATAL_FAILURE(releaseInsert(pane));
        }
    }
};

TEST_F(EveryPaneControl, OnEveryMonoInputTurnedAndTypedChangesOnlyItsOwnValue)
{
    // The mark three inputs away: never the input next to the one acted on.
    everyControlActsOnlyThere({{"Audio 1", 0, false, true},
                               {"Audio 2", 1, false, true},
                               {"Audio 3", 2, false, true},
                               {"Audio 4", 3, false, true},
                               {"Audio 5", 4, false, false},
                               {"Audio 6", 5, false, false}},
                              3, true);
}

TEST_F(EveryPaneControl, OnEveryPairTurnedAndTypedChangesOnlyItsOwnValue)
{
    everyControlActsOnlyThere({{"Audio 1", 0, true, true}, {"Audio 2", 2, true, true}, {"Audio 3", 4, true, false}},
                              1, false);
}

} // namespace
