// What an input pane shows of the insert effect on its own input: the insert mode, the effect in
// the list, and only the knobs of that effect (Drive and Morph of the channel strip's unit, the
// Level of the inserted amp), each with the device's value now. The pane's controls and the value
// router show it through `showInsert`, the pane's features offer the knobs through `offersKnob`,
// and a knob's change reaches the device only where it is offered.
#pragma once

#include "extension/DeviceMemory.h"
#include "interfaces/ILXParmlink.h"

#include <array>
#include <cstdint>

namespace lx62::extension {

// Pane control tags.
enum PaneTag : int32_t
{
    kPanePhaseInvert = 10000,
    kPaneHighPassFilter = 10001,
    kPaneReverbSend = 10002,
    kPaneEditReverb = 10003,
    kPanePagePhones = 10004,
    kPanePageReverb = 10005,
    kPaneUnused = 10006,
    kPanePhantomPower = 10007,
    kPaneInsertMode = 10008,
    kPaneDriveAmount = 10009,
    kPaneMorphFactor = 10010,
    kPaneEditInsert = 10011,
    kPaneEffectType = 10012,
    kPaneCleanOutput = 10013,
    kPaneCrunchOutput = 10014,
    kPaneDriveOutput = 10015,
    kPaneLeadOutput = 10016,
};

// The insert on one input as the device memory holds it (getChannelInsert).
struct PaneInsert
{
    int32_t patch = 0;    // the effect's instance, 1 and up; its parameters take patch - 1
    int32_t position = 0; // 0 none, 1 after the patch point, 2 before it
    int32_t effect = -1;  // -1 none, 0 channel strip, 1 clean, 2 crunch, 3 lead, 4 drive
    bool valid = false;

    bool holds(int32_t wanted) const { return valid && patch > 0 && effect == wanted; }
    uint16_t unit() const { return static_cast<uint16_t>(patch - 1); }
};

PaneInsert readInsert(ILXParmlink* memory, int32_t input);

// A knob of one insert effect: Drive and Morph act on the channel strip's unit, each Level on its
// amp's output. The skin stacks the four Levels on one place; the feature lets through the one of
// the amp inserted.
struct InsertKnob
{
    int32_t tag;
    const char* name;
    const char* feature; // the pane feature that shows it
    uint16_t param;
    int32_t effect; // the insert effect it belongs to
};

inline constexpr int kInsertKnobCount = 6;
inline constexpr std::array<InsertKnob, kInsertKnobCount> kInsertKnobs{{
    {kPaneDriveAmount, "driveAmount", "showDriveAmount", kFxCompDrive, 0},
    {kPaneMorphFactor, "morphFactor", "showMorphFactor", kFxMorphValue, 0},
    {kPaneCleanOutput, "gcleanOutputLevel", "showCleanOutputLevel", kGtrFxCleanOutput, 1},
    {kPaneCrunchOutput, "gcrunchOutputLevel", "showCrunchOutputLevel", kGtrFxCrunchOutput, 2},
    {kPaneLeadOutput, "gleadOutputLevel", "showLeadOutputLevel", kGtrFxLeadOutput, 3},
    {kPaneDriveOutput, "gdriveOutputLevel", "showDriveOutputLevel", kGtrFxDriveOutput, 4},
}};

// The knob of `tag`, or null.
const InsertKnob* insertKnob(int32_t tag);
// The knob of a pane feature name, or null.
const InsertKnob* insertKnobOfFeature(const char* feature);
// Whether the pane offers the knob with this insert on its input.
inline bool offersKnob(const InsertKnob& knob, const PaneInsert& insert)
{
    return insert.holds(knob.effect);
}

// The pane's insert controls among `controls` show what the device has inserted on `input` now:
// insert mode, effect type (the channel strip when nothing is: insert on puts it in) and the
// offered knobs' values; nobody is told. True when a control changed.
bool showInsert(const ControlContainer* controls, ILXParmlink* memory, int32_t input);

} // namespace lx62::extension
