// The MIDI state records kept per block by the MIDI state rings.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// Held notes. The held list keeps note numbers in the order they were pressed; places beyond the
// count hold 255.
struct KVP_MidiNote_Data
{
    static constexpr uint8 kNoNote = 255;
    // Notes listed at most; a further note still gets its velocity.
    static constexpr int32 kMaxListed = 127;

    uint8 velocities[128];
    uint8 held[128];
    int32 count;

    // All velocities 0, all places 255, count 0.
    static KVP_MidiNote_Data empty();
    // Sets the velocity and lists the note at the end.
    void add(int32 note, uint8 velocity);
    // Clears the velocity and takes the note's first occurrence out of the list.
    void remove(int32 note);
    bool operator==(const KVP_MidiNote_Data& other) const;
};

// One value per controller number.
struct KVP_MidiControlChange_Data
{
    uint8 values[128];
};

static_assert(sizeof(KVP_MidiNote_Data) == 260);
static_assert(sizeof(KVP_MidiControlChange_Data) == 128);

} // namespace Korvat
