// The device's DSP effects as plug-ins: the 13 wrapper slots and the nine plug-in records behind
// them.
#pragma once

#include "sdk/base/FUID.h"

namespace lx62::extension {

// Slots 0 to 2 follow FxRevType (hall, room, plate), 3 to 6 the mono channel strip, 7 and 8 the
// stereo channel strip, 9 to 12 follow GtrFxType + 9 (clean, crunch, lead, drive).
inline constexpr int kWrapperSlotCount = 13;
inline constexpr int kFirstReverbSlot = 0;
inline constexpr int kFirstMonoStripSlot = 3;
inline constexpr int kFirstStereoStripSlot = 7;
inline constexpr int kFirstAmpSlot = 9;

struct EffectRecord
{
    // The class id under which the plug-in's module offers its processor.
    Korvat::FUID processorClassId;
    // "VST" + unique id + the first nine characters of the name, lower-cased: the id the preset
    // files of the host's preset browser carry.
    Korvat::FUID vst2ClassId;
    const char* displayName;
    const char* vendor;
};

// The record of a slot (0 to 12); null outside. Static, built on first use; any thread.
const EffectRecord* effectRecordForSlot(int slot);

} // namespace lx62::extension
