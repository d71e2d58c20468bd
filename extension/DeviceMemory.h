// The extension's device-memory components (Parmlink_LX62, through COM) and the helpers that read
// and write them, show their values in host controls and link the effect wrappers to them.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IUsbBulk.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostParameter.h"
#include "sdk/base/FUnknown.h"

#include <cstdint>

namespace lx62::extension {

class CustomPaneVstPlugin;

// Device parameters the extension watches or writes.
enum DeviceParam : uint16_t
{
    kChPairOnf = 0,
    kChFaderLinkOnf = 1,
    kChPhaseOnf = 2,
    kChHpfOnf = 3,
    kChHpfFreq = 4,
    kChFxInsPrePatch = 5,
    kChFxInsPostPatch = 6,
    kChSendFxBusLevel = 14,
    kPatchAuxPhoneOutput = 34,
    kPatchFxSend = 37,
    kHaP48VOnf = 40,
    kHaInputGain = 41,
    kFxCompDrive = 44,
    kFxMorphValue = 54,
    kFxRevType = 65,
    kFxRevTime = 66,
    kFxRevRoomSize = 71,
    kFxRevBus1Level = 79,
    kFxRevBus2Level = 80,
    kPatchLoopbackMode = 100,
    kGtrFxType = 102,
    kGtrFxCleanOutput = 111,
    kGtrFxCrunchOutput = 129,
    kGtrFxLeadOutput = 147,
    kGtrFxDriveOutput = 165,
    kChGtrFxInsPrePatch = 175,
    kChGtrFxInsPostPatch = 176,
};

// The controls of a setup window or a custom pane. Host main thread.
class ControlContainer
{
public:
    virtual ~ControlContainer() = default;
    virtual Korvat::int32 controlCount() const = 0;
    // No reference added; null outside 0..count - 1.
    virtual HostParameter* controlAt(Korvat::int32 index) const = 0;
};

// A new, initialised device memory in *out with one reference for the caller: true. False (out
// untouched) when the component is not registered, cannot be loaded or does not answer
// ILXParmlink. The memory is not connected to the device. Any thread.
bool createParmlink(ILXParmlink** out);

// The rest: host main thread.

// Writes `value` (send) when the value read (index 0) differs; true when it was written. False
// when the read fails, the value is the same or the write fails.
bool writeIfChanged(ILXParmlink* memory, uint16_t param, uint16_t element, int32_t value);
// Sets the control when its value differs: true when it changed.
bool setControlValue(HostParameter* control, int32_t value, bool notify);
// The first control tagged `tag` in `container` set by setControlValue; false without container
// or such a control, or when nothing changed.
bool setTaggedControl(const ControlContainer* container, int32_t tag, int32_t value, bool notify);
// The device value shown by the control (setControlValue), never told to the control's owner:
// a value the device reports is no person's choice, and the owner's change handler would write it
// back (or act on it); false when the read fails.
bool showDeviceValue(HostParameter* control, ILXParmlink* memory, uint16_t param, uint16_t element);
// Among the host object's children (count slot 10, child slot 11, name slot 3) the first named
// `name`, else searched in each child while `depth` > 0 (-1 unlimited), depth first. No reference
// added; null when none.
HostMixerFolder* findChildByName(HostMixerFolder* object, const char* name, int depth);
// Whether the driver lists the device: its first entry with that product id has a non-zero first
// field. False when the list cannot be had or holds no such entry.
bool isDeviceListed(IUsbBulk* usbBulk, uint16_t productId);

// Rows of value texts: 256 UTF-16 units each, at most 512 rows.
inline constexpr int kValueTextRowUnits = 256;
inline constexpr int kValueTextMaxRows = 512;
using ValueTextRow = char16_t[kValueTextRowUnits];
// The text of every value 0..maximum of `param` (the maximum clipped to 511) in its row; a value
// without text leaves its row as it was. `count` = rows filled in. False when the range cannot be
// read or the arguments are null.
bool fillValueTexts(ILXParmlink* memory, ValueTextRow* rows, int32_t& count, uint16_t param);

// The insert of `input`: position 2 before the patch point, 1 after, 0 none; patch the insert
// parameter's value; effect 0 channel strip, 1 + GtrFxType an amp, -1 none. False when both pre and
// post are set or a value is negative.
bool getChannelInsert(ILXParmlink* memory, int32_t& patch, int32_t& position, int32_t& effect, int32_t input);
// The first input (0..inputCount - 1) that carries `patch` of effect kind `kindIndex` (0 channel
// strip, 1 to 4 amps) only before or only after the patch point; position 2. False when none,
// for inputCount <= 0, patch 0 or kindIndex > 4.
bool findChannelWithPatch(ILXParmlink* memory, int32_t patch, int32_t inputCount, int32_t kindIndex,
                          int32_t& input, int32_t& position);
// Action 0 releases the effect kind of `kindIndex` on `input`; 1 assigns it after the patch
// point, 2 before (the other kind released first; for an amp GtrFxType = kindIndex - 1); the kind
// already inserted at that point stays (an amp then only changes its type). `result` gets the
// insert parameter read back. False when the device refuses or for other actions.
bool applyEffect(ILXParmlink* memory, int32_t action, int32_t kindIndex, int32_t& result, int32_t input);
// Phase, high-pass and reverb send of `input` off, both effect kinds released: true.
bool resetChannel(ILXParmlink* memory, int32_t input);

// Links the wrapper's processor to `memory` at `element` (IZelvanePlugin) and marks it; false,
// mark unchanged, without component or IZelvanePlugin.
bool attachWrapper(CustomPaneVstPlugin* wrapper, ILXParmlink* memory, uint16_t element, int32_t mark);
// Moves the processor back onto its own memory; the mark becomes free and the current preset item
// is dropped in every case. True when the plug-in was detached.
bool detachWrapper(CustomPaneVstPlugin* wrapper);

} // namespace lx62::extension
