// A person at the input panes of lx62-dawhost (--show) on a real X server, with and without a window
// manager, through XTest, against the emulator: every control of a mono pane (input 2) and of the
// pair 3-4, with every insert on the pane's own input (nothing, the channel strip after and before
// the patch point, each amp type after and before it, the strip while another input has the amp),
// while input 1 holds a channel strip of its own. Each insert state is set on the device's panel;
// then the pane shows the device's values of what is inserted on its own input, and only the
// knobs of that effect. Each person's click reaches the (parameter, element) it means, and the
// whole device memory before and after differs only there; a change of the insert moves only that
// input's insert (units the device rearranges keep their settings and channels).
#include "protocol/ParamIds.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros would break the test framework's headers.
#include "extension/tests/PanePerson.h"
#include "standins/dawhost/tests/HostOnDesk.h"

namespace {

namespace param = lx62::protocol::param;

using lx62::dawhost::testing::Desk;
using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::MemoryAddress;
using lx62::extension::testing::PanePlace;
namespace place = lx62::extension::testing;

// Input 1 holds the channel strip; its pane's phase is the host's mark that what the person did
// before has reached the device.
constexpr const char* kNeighbour = "Audio 1";
constexpr uint16_t kNeighbourInput = 0;

struct PaneUnderTest
{
    const char* channel;
    uint16_t first;
    bool pair;
};
constexpr PaneUnderTest kMono{"Audio 2", 1, false};
constexpr PaneUnderTest kPair{"Audio 3", 2, true};

// An insert on the pane's own input: effect -1 nothing, 0 the channel strip, 1 to 4 the amps
// (clean, crunch, lead, drive); position 1 after the patch point, 2 before it.
struct InsertState
{
    const char* name;
    int effect;
    int position;
    bool ampElsewhere = false; // input 6 has the amp
};

// A channel strip unit's settings.
constexpr uint16_t kFirstUnitParam = param::FxCompBypass;
constexpr uint16_t kLastUnitParam = param::FxEqPeqGain;

// The Level of each amp type, the effect list's rows.
constexpr uint16_t kLevels[5] = {0, param::GtrFxCleanOutput, param::GtrFxCrunchOutput, param::GtrFxLeadOutput,
                                 param::GtrFxDriveOutput};
struct Knob
{
    const char* name;
    uint16_t param;
    int effect;
};
constexpr Knob kKnobs[] = {{"driveAmount", param::FxCompDrive, 0},        {"morphFactor", param::FxMorphValue, 0},
                           {"gcleanOutputLevel", kLevels[1], 1},          {"gcrunchOutputLevel", kLevels[2], 2},
                           {"gleadOutputLevel", kLevels[3], 3},           {"gdriveOutputLevel", kLevels[4], 4}};

enum class Control
{
    Phase,
    HighPass,
    Send,
    Phantom,
    InsertMode,
    EffectType,
    Drive,
    Morph,
    Level
};
constexpr Control kControls[] = {Control::Phase,      Control::HighPass,   Control::Send,
                                 Control::Phantom,    Control::InsertMode, Control::EffectType,
                                 Control::Drive,      Control::Morph,      Control::Level};
const char* controlName(Control control)
{
    static const char* const names[] = {"phaseInvert", "highPassFilter", "reverbSend",  "phantomPower", "insertMode",
                                        "effectType",  "driveAmount",    "morphFactor", "Level"};
    return names[static_cast<int>(control)];
}

int32_t valueIn(const DeviceMemoryValues& memory, uint16_t param, uint16_t element)
{
    const auto found = memory.find({param, element, 0});
    return found == memory.end() ? -1 : found->second.value;
}

// An input's insert in a reading of the memory.
struct Held
{
    int effect = -1;
    int position = 0;
    int patch = 0;
    bool operator==(const Held&) const = default;
};
Held heldBy(const DeviceMemoryValues& memory, uint16_t input)
{
    const int stripPre = valueIn(memory, param::ChFxInsPrePatch, input);
    const int stripPost = valueIn(memory, param::ChFxInsPostPatch, input);
    const int ampPre = valueIn(memory, param::ChGtrFxInsPrePatch, input);
    const int ampPost = valueIn(memory, param::ChGtrFxInsPostPatch, input);
    if (stripPre || stripPost) {
        return {0, stripPre ? 2 : 1, stripPre ? stripPre : stripPost};
    }
    if (ampPre || ampPost) {
        return {1 + valueIn(memory, param::GtrFxType, 0), ampPre ? 2 : 1, 1};
    }
    return {};
}

std::string describe(const Held& held)
{
    return "effect " + std::to_string(held.effect) + " at " + std::to_string(held.position) + " patch " +
           std::to_string(held.patch);
}

// What the device changes with an insert: patches, the units' stereo links and settings (a unit
// given or released takes the factory settings, units move), the amp's type and settings (an amp
// type comes with its factory settings).
bool isInsertAddress(const MemoryAddress& address)
{
    return address.param == param::ChFxInsPrePatch || address.param == param::ChFxInsPostPatch ||
           address.param == param::ChGtrFxInsPrePatch || address.param == param::ChGtrFxInsPostPatch ||
           (address.param >= param::FxStereoLinkOnf && address.param <= kLastUnitParam) ||
           (address.param >= param::GtrFxBypass && address.param <= param::GtrFxDriveHidMaxOut);
}

class PaneInsertPerson : public lx62::dawhost::testing::HostOnDeskTest
{
protected:
    PaneInsertPerson() : HostOnDeskTest("paneinsertperson") {}

    void SetUp() override
    {
        HostOnDeskTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                               {"--follow", "--show", "--run-for", "0", "--steps-from-input", "--channel",
                                "LX62 Input 1", "--channel", "LX62 Input 2", "--channel",
                                "LX62 Input 3,LX62 Input 4", LX62_EXTENSION_MODULE}));
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device\n" << host.log();
        // Unlike the defaults on every input, unit and amp; the device keeps the pair's high-pass
        // and send alike.
        for (int input = 0; input < 6; ++input) {
            panel(param::ChPhaseOnf, input, input % 2);
            panel(param::ChHpfOnf, input, 1);
            panel(param::ChSendFxBusLevel, input, 20 + 3 * (input == kPair.first + 1 ? kPair.first : input));
        }
        panel(param::HaP48VOnf, 0, 1);
        panel(param::HaP48VOnf, 1, 1);
        for (int unit = 0; unit < 4; ++unit) {
            panel(param::FxCompDrive, unit, 120 + 10 * unit);
            panel(param::FxMorphValue, unit, 30 + 15 * unit);
        }
        for (int type = 1; type <= 4; ++type) {
            panel(kLevels[type], 0, 70 + 5 * type);
        }
        ASSERT_TRUE(host.showsValue(kMono.channel, "reverbSend", 23)) << host.log();
        ASSERT_TRUE(host.showsValue(kPair.channel, "reverbSend", 26)) << host.log();
    }

    void TearDown() override
    {
        if (host.process().pid() > 0) {
            ::kill(host.process().pid(), SIGTERM);
            host.process().waitForExit(10000);
        }
        HostOnDeskTest::TearDown();
    }

    void panel(uint16_t param, int element, int value) const
    {
        device.mustControl("set " + std::to_string(param) + " " + std::to_string(element) + " " +
                           std::to_string(value));
    }

    // The insert state on the device's panel: input 1 has the channel strip after its patch
    // point, the pane's input(s) the state, no other input an effect. Then the host has taken it
    // all (the neighbour's reverb send shows the state's mark).
    void enter(const PaneUnderTest& pane, const InsertState& state)
    {
        for (int input = 0; input < 6; ++input) {
            for (uint16_t patch : {param::ChFxInsPrePatch, param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch,
                                   param::ChGtrFxInsPostPatch}) {
                if (device.value(patch, static_cast<uint16_t>(input)) != 0) {
                    panel(patch, input, 0);
                }
            }
        }
        // Stereo pairs take the first units; input 1 the one after them.
        panel(param::ChFxInsPostPatch, kNeighbourInput, pane.pair ? 3 : 1);
        const uint16_t stripAt = state.position == 2 ? param::ChFxInsPrePatch : param::ChFxInsPostPatch;
        if (state.effect == 0 && pane.pair) {
            panel(stripAt, pane.first, 1);
            panel(stripAt, pane.first + 1, 2);
        } else if (state.effect == 0) {
            // Another unit before and after the patch point: the pane shows the unit it has now.
            panel(stripAt, pane.first, state.position == 2 ? 3 : 2);
        } else if (state.effect > 0) {
            panel(param::GtrFxType, 0, state.effect - 1);
            panel(state.position == 2 ? param::ChGtrFxInsPrePatch : param::ChGtrFxInsPostPatch, pane.first, 1);
        }
        if (state.ampElsewhere) {
            panel(param::GtrFxType, 0, 2);
            panel(param::ChGtrFxInsPostPatch, 5, 1);
        }
        const int mark = 40 + (++marks % 40);
        panel(param::ChSendFxBusLevel, kNeighbourInput, mark);
        ASSERT_TRUE(host.showsValue(kNeighbour, "reverbSend", mark)) << host.log();
    }

    // What the pane shows is the device's value of what is inserted on its own input, and only
    // the knobs of that effect.
    void expectShown(const PaneUnderTest& pane, const InsertState& state, const std::string& where)
    {
        const DeviceMemoryValues now = device.memory();
        const Held held = heldBy(now, pane.first);
        EXPECT_TRUE(host.showsValue(pane.channel, "insertMode", held.position)) << where << "\n" << host.log();
        EXPECT_TRUE(host.showsValue(pane.channel, "effectType", std::max(held.effect, 0))) << where;
        EXPECT_TRUE(
            host.showsValue(pane.channel, "phantomPower", valueIn(now, param::HaP48VOnf, pane.first / 2)))
            << where;
        for (const Knob& knob : kKnobs) {
            if (knob.effect == state.effect) {
                const auto unit = static_cast<uint16_t>(held.patch - 1);
                EXPECT_TRUE(host.showsValue(pane.channel, knob.name, valueIn(now, knob.param, unit)))
                    << where << ": " << knob.name << " shows the device's value of its own unit " << unit;
            } else {
                EXPECT_TRUE(host.hides(pane.channel, knob.name))
                    << where << ": " << knob.name << " is not offered\n"
                    << host.log();
            }
        }
    }

    // The person's click (or choice in the effect list) on the control; the effect type chosen is
    // `choice`.
    void act(const PaneUnderTest& pane, Control control, const InsertState& state, int choice)
    {
        switch (control) {
        case Control::Phase:
            return people.clickAt(pane.channel, place::kPhaseInvert);
        case Control::HighPass:
            return people.clickAt(pane.channel, place::kHighPassFilter);
        case Control::Send:
            return people.clickAt(pane.channel, place::kReverbSendUp);
        case Control::Phantom:
            return people.clickAt(pane.channel, place::kPhantomPower);
        case Control::InsertMode:
            return people.clickAt(pane.channel, state.position == 2 && state.effect >= 0 ? place::kInsertDown
                                                                                          : place::kInsertUp);
        case Control::EffectType:
            people.clickAt(pane.channel, place::kEffectList);
            return people.clickAt(pane.channel, place::effectListRow(choice));
        case Control::Drive:
            return people.clickAt(pane.channel, place::kDriveUp);
        case Control::Morph:
            return people.clickAt(pane.channel, place::kMorphUp);
        case Control::Level:
            return people.clickAt(pane.channel, place::kLevelUp);
        }
    }

    // The host's mark after the person's click: the neighbour's phase, switched by the host's own
    // path; once the device has it, it has what the click wrote before.
    MemoryAddress mark(const DeviceMemoryValues& before)
    {
        const int phase = 1 - valueIn(before, param::ChPhaseOnf, kNeighbourInput);
        EXPECT_TRUE(host.step({"--set-at", "0", kNeighbour, "phaseInvert", std::to_string(phase)}));
        EXPECT_TRUE(device.waitForValue(param::ChPhaseOnf, kNeighbourInput, phase)) << host.log();
        return {param::ChPhaseOnf, kNeighbourInput, 0};
    }

    // Back to the memory before: what differs is set again on the panel (patches cleared first).
    void undo(const DeviceMemoryValues& before, const DeviceMemoryValues& after)
    {
        std::vector<std::pair<MemoryAddress, int32_t>> changes;
        for (const auto& [address, value] : before) {
            if (valueIn(after, address.param, address.element) != value.value && address.index == 0) {
                changes.emplace_back(address, value.value);
            }
        }
        std::stable_partition(changes.begin(), changes.end(), [](const auto& change) { return change.second == 0; });
        for (const auto& [address, value] : changes) {
            panel(address.param, address.element, value);
        }
    }

    lx62::dawhost::testing::DrivenHost host;
    lx62::extension::testing::PanePerson people{host, person};
    int marks = 0;
};

TEST_P(PaneInsertPerson, EveryControlWithEveryInsertReachesOnlyWhatItMeans)
{
    const std::vector<InsertState> monoStates = {
        {"nothing", -1, 0},         {"strip post", 0, 1},       {"strip pre", 0, 2},
        {"clean post", 1, 1},       {"clean pre", 1, 2},        {"crunch post", 2, 1},
        {"crunch pre", 2, 2},       {"lead post", 3, 1},        {"lead pre", 3, 2},
        {"drive post", 4, 1},       {"drive pre", 4, 2},        {"strip post, the amp on input 6", 0, 1, true},
    };
    const std::vector<InsertState> pairStates = {{"nothing", -1, 0}, {"strip post", 0, 1}, {"strip pre", 0, 2}};
    for (const PaneUnderTest* pane : {&kMono, &kPair}) {
        for (const InsertState& state : pane->pair ? pairStates : monoStates) {
            const std::string at = std::string(pane->channel) + " with " + state.name;
            ASSERT_NO_FATAL_FAILURE(enter(*pane, state));
            expectShown(*pane, state, at);
            for (const Control control : kControls) {
                if (control == Control::EffectType && pane->pair && state.effect < 0) {
                    continue;
                }
                const std::string where = at + ", " + controlName(control);
                ASSERT_NO_FATAL_FAILURE(enter(*pane, state));
                const DeviceMemoryValues before = device.memory();
                const Held held = heldBy(before, pane->first);
                // The effect list: an amp with nothing inserted (only insert on puts something
                // in), the crunch amp for the strip (the lead where the amp is busy), the next
                // amp type for an amp; a pair has the strip only.
                const int choice = pane->pair ? 0 : state.effect < 0 ? 3 : state.effect == 0 ? 2 : state.effect % 4 + 1;
                ASSERT_NO_FATAL_FAILURE(act(*pane, control, state, choice));
                std::vector<MemoryAddress> meant = {mark(before)};
                std::map<MemoryAddress, int32_t> wanted;
                const auto toggled = [&](uint16_t param, uint16_t element) {
                    wanted[{param, element, 0}] = 1 - valueIn(before, param, element);
                };
                const auto steppedUp = [&](uint16_t param, uint16_t element) {
                    wanted[{param, element, 0}] = valueIn(before, param, element) + 1;
                };
                bool insertMoves = false;
                std::vector<MemoryAddress> morphed;
                Held expectedHeld = held;
                switch (control) {
                case Control::Phase:
                    toggled(param::ChPhaseOnf, pane->first);
                    if (pane->pair) {
                        wanted[{param::ChPhaseOnf, static_cast<uint16_t>(pane->first + 1), 0}] =
                            1 - valueIn(before, param::ChPhaseOnf, pane->first);
                    }
                    break;
                case Control::HighPass:
                case Control::Send: {
                    const uint16_t p = control == Control::HighPass ? param::ChHpfOnf : param::ChSendFxBusLevel;
                    if (control == Control::HighPass) {
                        toggled(p, pane->first);
                    } else {
                        steppedUp(p, pane->first);
                    }
                    // The device keeps a pair's two inputs alike.
                    if (pane->pair) {
                        wanted[{p, static_cast<uint16_t>(pane->first + 1), 0}] = wanted[{p, pane->first, 0}];
                    }
                    break;
                }
                case Control::Phantom:
                    // Shown only: nothing written, and the button shows the device's state.
                    EXPECT_TRUE(host.showsValue(pane->channel, "phantomPower",
                                                valueIn(before, param::HaP48VOnf, pane->first / 2)))
                        << where << "\n"
                        << host.log();
                    break;
                case Control::InsertMode:
                    insertMoves = true;
                    expectedHeld.effect = std::max(held.effect, 0);
                    expectedHeld.position = held.position == 2 ? 1 : held.position + 1;
                    break;
                case Control::EffectType:
                    insertMoves = held.effect >= 0 && !state.ampElsewhere;
                    if (insertMoves) {
                        expectedHeld.effect = choice;
                    }
                    // The list shows what is inserted, never a choice that did not go in.
                    EXPECT_TRUE(host.showsValue(pane->channel, "effectType", std::max(expectedHeld.effect, 0)))
                        << where << "\n"
                        << host.log();
                    break;
                case Control::Drive:
                case Control::Morph:
                    if (held.effect == 0) {
                        const auto unit = static_cast<uint16_t>(held.patch - 1);
                        steppedUp(control == Control::Drive ? param::FxCompDrive : param::FxMorphValue, unit);
                        // The morph position moves the unit's settings between its morph rows.
                        for (uint16_t p = kFirstUnitParam; control == Control::Morph && p <= kLastUnitParam; ++p) {
                            morphed.push_back({p, unit, 0});
                        }
                    }
                    break;
                case Control::Level:
                    if (held.effect > 0) {
                        steppedUp(kLevels[held.effect], 0);
                    }
                    break;
                }
                for (const auto& [address, value] : wanted) {
                    ASSERT_TRUE(device.waitForValue(address.param, address.element, value))
                        << where << ": " << address.param << " element " << address.element << "\n"
                        << host.log();
                    meant.push_back(address);
                }
                const DeviceMemoryValues after = device.memory();
                std::vector<MemoryAddress> allowed = meant;
                allowed.insert(allowed.end(), morphed.begin(), morphed.end());
                if (insertMoves) {
                    for (const auto& [address, value] : before) {
                        if (isInsertAddress(address)) {
                            allowed.push_back(address);
                        }
                    }
                    const Held now = heldBy(after, pane->first);
                    EXPECT_EQ(expectedHeld.effect, now.effect) << where << ": " << describe(now);
                    EXPECT_EQ(expectedHeld.position, now.position) << where << ": " << describe(now);
                    // Every other input keeps its insert, and a strip its settings, wherever the
                    // device put its unit.
                    for (uint16_t input = 0; input < 6; ++input) {
                        if (input == pane->first || (pane->pair && input == pane->first + 1)) {
                            continue;
                        }
                        const Held was = heldBy(before, input);
                        const Held is = heldBy(after, input);
                        EXPECT_EQ(was.effect, is.effect) << where << ": input " << input + 1;
                        EXPECT_EQ(was.position, is.position) << where << ": input " << input + 1;
                        if (was.effect == 0 && is.effect == 0) {
                            for (uint16_t p = kFirstUnitParam; p <= kLastUnitParam; ++p) {
                                EXPECT_EQ(valueIn(before, p, static_cast<uint16_t>(was.patch - 1)),
                                          valueIn(after, p, static_cast<uint16_t>(is.patch - 1)))
                                    << where << ": input " << input + 1 << "'s strip, parameter " << p;
                            }
                        }
                    }
                }
                EXPECT_EQ(std::vector<std::string>{}, lx62::device::testing::memoryDifferences(before, after, allowed))
                    << where;
                undo(before, after);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desks, PaneInsertPerson, ::testing::Values(Desk::kBare, Desk::kOpenbox),
                         lx62::dawhost::testing::deskName);

} // namespace
