#include "extension/ValueRouter.h"

#include "extension/PaneInsert.h"
#include "interfaces/host/HostMatrixControl.h"

#include <algorithm>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr int kInputCount = 6;
constexpr int kPaneCount = 9;

// Setup window controls.
constexpr int32_t kSetupPhoneSource = 3001;
constexpr int32_t kSetupReverbMatrix = 3100;
constexpr int32_t kSetupReturn1 = 3101;
constexpr int32_t kSetupReturn2 = 3102;
constexpr int32_t kSetupReverbType = 3104;
constexpr int32_t kSetupReverbTime = 3105;
constexpr int32_t kSetupReverbDestination = 3106;
constexpr int32_t kSetupHighPassFrequency = 4000;
constexpr int32_t kSetupInputLevel = 4001;
constexpr int32_t kSetupLoopback = 4002;

bool isWatched(uint16_t param)
{
    switch (param) {
    case kChPairOnf:
    case kChPhaseOnf:
    case kChHpfOnf:
    case kChSendFxBusLevel:
    case kHaP48VOnf:
    case kFxCompDrive:
    case kFxMorphValue:
    case kGtrFxCleanOutput:
    case kGtrFxCrunchOutput:
    case kGtrFxLeadOutput:
    case kGtrFxDriveOutput:
    case kChFxInsPrePatch:
    case kChFxInsPostPatch:
    case kChGtrFxInsPrePatch:
    case kChGtrFxInsPostPatch:
    case kGtrFxType:
    case kFxRevType:
    case kFxRevTime:
    case kChHpfFreq:
    case kPatchFxSend:
    case kFxRevBus1Level:
    case kFxRevBus2Level:
    case kPatchAuxPhoneOutput:
    case kHaInputGain:
    case kPatchLoopbackMode:
        return true;
    default:
        return false;
    }
}

bool readValue(ILXParmlink* memory, uint16_t param, uint16_t element, int32_t& value)
{
    return SUCCEEDED(memory->getValue(param, element, &value, 0));
}

bool isPaired(ILXParmlink* memory, int input)
{
    int32_t paired = 0;
    return input >= 0 && readValue(memory, kChPairOnf, static_cast<uint16_t>(input), paired) && paired != 0;
}

// The controls show what the device reports without telling their owners: a value the device
// reports is no person's choice, and the panes' and the setup window's change handlers write (or
// insert, or release) what they hear of. Only a person's change acts.
bool setPaneControl(RouterTarget& target, int pane, int32_t tag, int32_t value)
{
    if (pane < 0 || pane >= kPaneCount) {
        return false;
    }
    return setTaggedControl(target.paneControls(pane), tag, value, false);
}

bool setSetupControl(RouterTarget& target, int32_t tag, int32_t value)
{
    return setTaggedControl(target.setupControls(), tag, value, false);
}

bool showPaneInsert(RouterTarget& target, int pane, ILXParmlink* memory, int input)
{
    return pane >= 0 && pane < kPaneCount && showInsert(target.paneControls(pane), memory, input);
}

// Rows of the setup window's reverb routing matrix: every row for `row` -1.
void refreshMatrix(RouterTarget& target, int32_t row)
{
    const ControlContainer* controls = target.setupControls();
    if (!controls) {
        return;
    }
    for (int32 i = 0; i < controls->controlCount(); ++i) {
        HostParameter* control = controls->controlAt(i);
        if (!control || control->getTag() != kSetupReverbMatrix) {
            continue;
        }
        if (IPtr<HostMatrixControl> matrix = queryInterfaceAs<HostMatrixControl>(control)) {
            if (row >= 0) {
                matrix->refreshRow(row);
            } else {
                for (int32 r = 0; r < matrix->getRowCount(); ++r) {
                    matrix->refreshRow(r);
                }
            }
        }
        return;
    }
}

// The pane's insert editor, when open, closes; with `reopen` it opens again once closed (for the
// effect now linked to the pane).
void requestInsertWindowClose(ServiceFlags& flags, RouterTarget& target, int pane, bool reopen)
{
    if (pane >= 0 && pane < kPaneCount && target.isInsertWindowOpen(pane)) {
        if (reopen) {
            flags.reopenInsertWindow[static_cast<size_t>(pane)].store(true);
        }
        flags.toggleInsertWindow[static_cast<size_t>(pane)].store(true);
    }
}

} // namespace

int paneIndexOfInput(int input, bool paired)
{
    if (input < 0 || input >= kInputCount) {
        return input;
    }
    return paired ? 6 + input / 2 : input;
}

bool ValueRouter::record(uint16_t param, uint16_t element, int32_t value)
{
    if (flags.projectSaved.load() && param >= 43 && param <= 99) {
        flags.deviceChangedSinceSave.store(true);
    }
    if (param == kFxRevRoomSize) {
        // The reverb-time texts depend on the room size; the idle call rebuilds them.
        flags.reverbTimeListDue.store(true);
        return true;
    }
    if (!isWatched(param)) {
        return false;
    }
    std::lock_guard guard(lock);
    for (DeviceChange& waiting : changes) {
        if (waiting.param == param && waiting.element == element) {
            waiting.value = value;
            return true;
        }
    }
    changes.push_back({param, element, value});
    return true;
}

bool ValueRouter::pending() const
{
    std::lock_guard guard(lock);
    return !changes.empty();
}

void ValueRouter::clear()
{
    std::lock_guard guard(lock);
    changes.clear();
}

std::vector<DeviceChange> ValueRouter::take()
{
    std::vector<DeviceChange> taken;
    std::lock_guard guard(lock);
    taken.swap(changes);
    return taken;
}

int ValueRouter::apply(ILXParmlink* memory, EffectWrappers& wrappers, RouterTarget& target)
{
    const std::vector<DeviceChange> taken = take();
    if (!memory) {
        return 0;
    }
    int changed = 0;
    for (const DeviceChange& change : taken) {
        changed += route(change, memory, wrappers, target) ? 1 : 0;
    }
    return changed;
}

bool ValueRouter::route(const DeviceChange& change, ILXParmlink* memory, EffectWrappers& wrappers,
                        RouterTarget& target)
{
    if (!memory) {
        return false;
    }
    // Phantom power comes per input pair; its first input stands for it.
    const int input = change.param == kHaP48VOnf ? change.element * 2 : change.element;
    const bool paired = isPaired(memory, input);
    const int pane = paneIndexOfInput(input, paired);
    const int32_t value = change.value;
    int32_t found = 0;
    int32_t position = 0;
    // A pair's pane shows its first input's own values; the second input's are not its.
    const bool pairsSecond = paired && input % 2 != 0;
    switch (change.param) {
    case kChPhaseOnf:
        return !pairsSecond && setPaneControl(target, pane, kPanePhaseInvert, value);
    case kChHpfOnf:
        return !pairsSecond && setPaneControl(target, pane, kPaneHighPassFilter, value);
    case kChSendFxBusLevel:
        return !pairsSecond && setPaneControl(target, pane, kPaneReverbSend, value);
    case kHaP48VOnf: {
        bool result = setPaneControl(target, pane, kPanePhantomPower, value);
        if (!paired) {
            result = setPaneControl(target, pane + 1, kPanePhantomPower, value) || result;
        }
        return result;
    }
    case kFxCompDrive:
    case kFxMorphValue:
        if (!findChannelWithPatch(memory, change.element + 1, kInputCount, 0, found, position)) {
            return false;
        }
        return setPaneControl(target, paneIndexOfInput(found, isPaired(memory, found)),
                              change.param == kFxCompDrive ? kPaneDriveAmount : kPaneMorphFactor, value);
    case kGtrFxCleanOutput:
    case kGtrFxCrunchOutput:
    case kGtrFxLeadOutput:
    case kGtrFxDriveOutput: {
        if (!findChannelWithPatch(memory, 1, kInputCount, 1, found, position)) {
            return false;
        }
        const int32_t tag = change.param == kGtrFxCleanOutput    ? kPaneCleanOutput
                            : change.param == kGtrFxCrunchOutput ? kPaneCrunchOutput
                            : change.param == kGtrFxLeadOutput   ? kPaneLeadOutput
                                                                 : kPaneDriveOutput;
        return setPaneControl(target, paneIndexOfInput(found, isPaired(memory, found)), tag, value);
    }
    case kChFxInsPrePatch:
    case kChFxInsPostPatch:
    case kChGtrFxInsPrePatch:
    case kChGtrFxInsPostPatch:
        return insertChange(change, memory, wrappers, target, pane, paired);
    case kGtrFxType:
        return ampTypeChange(value, memory, wrappers, target);
    case kChPairOnf: {
        // The input's pane and its pair's show the insert of their first input.
        const int first = input - input % 2;
        const bool single = showPaneInsert(target, input, memory, input);
        return showPaneInsert(target, 6 + input / 2, memory, first) || single;
    }
    case kFxRevType:
        return reverbTypeChange(value, memory, wrappers, target);
    case kFxRevTime:
        return setSetupControl(target, kSetupReverbTime, value);
    case kChHpfFreq:
        return setSetupControl(target, kSetupHighPassFrequency, value);
    case kPatchFxSend: {
        const bool result = setSetupControl(target, kSetupReverbDestination, value);
        refreshMatrix(target, -1);
        return result;
    }
    case kFxRevBus1Level:
    case kFxRevBus2Level: {
        const bool first = change.param == kFxRevBus1Level;
        const bool result = setSetupControl(target, first ? kSetupReturn1 : kSetupReturn2, value);
        refreshMatrix(target, first ? 0 : 1);
        return result;
    }
    case kPatchAuxPhoneOutput:
        return setSetupControl(target, kSetupPhoneSource, value);
    case kHaInputGain:
        return change.element == 2 && setSetupControl(target, kSetupInputLevel, value);
    case kPatchLoopbackMode:
        return setSetupControl(target, kSetupLoopback, value);
    default:
        return false;
    }
}

bool ValueRouter::insertChange(const DeviceChange& change, ILXParmlink* memory, EffectWrappers& wrappers,
                               RouterTarget& target, int pane, bool paired)
{
    const bool strip = change.param == kChFxInsPrePatch || change.param == kChFxInsPostPatch;
    const bool pre = change.param == kChFxInsPrePatch || change.param == kChGtrFxInsPrePatch;
    int first = 0;
    int last = 0;
    if (strip) {
        first = paired ? kFirstStereoStripSlot : kFirstMonoStripSlot;
        last = paired ? kFirstStereoStripSlot + 1 : kFirstMonoStripSlot + 3;
    } else {
        int32_t type = -1;
        if (readValue(memory, kGtrFxType, 0, type) && type >= 0 && type <= 3) {
            first = last = kFirstAmpSlot + type;
        } else {
            first = kFirstAmpSlot;
            last = kFirstAmpSlot + 3;
        }
    }
    const uint16_t otherParam = strip ? (pre ? kChFxInsPostPatch : kChFxInsPrePatch)
                                      : (pre ? kChGtrFxInsPostPatch : kChGtrFxInsPrePatch);
    int32_t other = 0;
    if (!readValue(memory, otherParam, change.element, other)) {
        return false;
    }
    const int32_t v = change.value;
    if (v == 0 && other == 0) {
        if (CustomPaneVstPlugin* linked = wrappers.findMarked(first, last, pane)) {
            detachWrapper(linked);
            requestInsertWindowClose(flags, target, pane, false);
        }
    } else if (v == 0) {
        // The other patch point keeps the effect.
    } else if (other == 0) {
        CustomPaneVstPlugin* wrapper = wrappers.findMarked(first, last, pane);
        if (!wrapper) {
            wrapper = wrappers.findMarked(first, last, CustomPaneVstPlugin::kMarkFree);
        }
        if (wrapper && flags.deviceIdentified.load()) {
            attachWrapper(wrapper, memory, static_cast<uint16_t>(v - 1), pane);
        }
    } else {
        // Both patch points set: nothing changes.
        return false;
    }
    // Insert mode, effect list and the knobs of what the device now has inserted on the pane's
    // input (a pair's first): a released effect's values go, a new unit's come.
    return showPaneInsert(target, pane, memory, paired ? change.element - change.element % 2 : change.element);
}

bool ValueRouter::ampTypeChange(int32_t type, ILXParmlink* memory, EffectWrappers& wrappers,
                                RouterTarget& target)
{
    int32_t mark = CustomPaneVstPlugin::kMarkFree;
    for (int slot = kFirstAmpSlot; slot < kFirstAmpSlot + 4; ++slot) {
        CustomPaneVstPlugin* wrapper = wrappers.at(slot);
        if (!wrapper || wrapper->mark() == CustomPaneVstPlugin::kMarkFree) {
            continue;
        }
        mark = wrapper->mark();
        detachWrapper(wrapper);
        // As the reverb's window does for a new reverb type: the editor of the new amp type.
        requestInsertWindowClose(flags, target, mark, true);
    }
    int32_t input = 0;
    int32_t position = 0;
    if (!findChannelWithPatch(memory, 1, kInputCount, 1, input, position)) {
        return false;
    }
    if (mark == CustomPaneVstPlugin::kMarkFree) {
        // No amp was linked before: the pane of the input that carries the amp.
        mark = paneIndexOfInput(input, isPaired(memory, input));
    }
    if (type >= 0 && type <= 3) {
        CustomPaneVstPlugin* wrapper = wrappers.at(kFirstAmpSlot + type);
        if (wrapper && wrapper->mark() == CustomPaneVstPlugin::kMarkFree) {
            attachWrapper(wrapper, memory, 0, mark);
        }
    }
    // The list and the Level of the new type.
    return showPaneInsert(target, paneIndexOfInput(input, isPaired(memory, input)), memory, input);
}

bool ValueRouter::reverbTypeChange(int32_t type, ILXParmlink* memory, EffectWrappers& wrappers,
                                   RouterTarget& target)
{
    for (int slot = kFirstReverbSlot; slot < kFirstReverbSlot + 3; ++slot) {
        CustomPaneVstPlugin* wrapper = wrappers.at(slot);
        if (!wrapper) {
            continue;
        }
        if (slot == type) {
            attachWrapper(wrapper, memory, 0, CustomPaneVstPlugin::kMarkReverb);
        } else {
            detachWrapper(wrapper);
        }
    }
    const bool result = setSetupControl(target, kSetupReverbType, type);
    flags.reverbTimeListDue.store(true);
    if (target.isReverbWindowOpen()) {
        flags.reopenReverbWindow.store(true);
        target.closeReverbWindow();
    }
    return result;
}

} // namespace lx62::extension
