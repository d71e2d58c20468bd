// Held notes of the MIDI state as timed snapshots.
#pragma once

#include "sdk/kvp/MidiData.h"
#include "sdk/kvp/ZTemplateMidiBufferInfo.h"

namespace Korvat {

// Audio thread only; no allocation, no lock. Forms with a time answer the published state at
// that sample, the others the end state. Note numbers outside 0..127 are ignored (queries answer
// 0, false or 255).
class ZMidiNoteInfo
{
public:
    static constexpr int32 kRingSize = 256;

    ZMidiNoteInfo();
    ZMidiNoteInfo(const ZMidiNoteInfo&) = delete;
    ZMidiNoteInfo& operator=(const ZMidiNoteInfo&) = delete;

    virtual ~ZMidiNoteInfo() = default;
    virtual void beginBlock() { ring.beginBlock(); }
    virtual void endBlock() { ring.endBlock(); }
    virtual void noteOff(int32 status, int32 note, int32 velocity, int32 time);
    // Velocity 0 acts as noteOff; velocities above 127 count as 127.
    virtual void noteOn(int32 status, int32 note, int32 velocity, int32 time);
    virtual void allNotesOff(int32 status, int32 data1, int32 data2, int32 time);
    virtual uint8 velocityAt(int32 note, int32 time) const;
    virtual uint8 velocity(int32 note) const;
    virtual bool isOnAt(int32 note, int32 time) const;
    virtual bool isOn(int32 note) const;
    // The most recently pressed held note; 255 when none.
    virtual uint8 lastNoteAt(int32 time) const;
    virtual uint8 lastNote() const;
    virtual uint8 heldNoteAt(int32 index, int32 time) const;
    virtual uint8 heldNote(int32 index) const;
    virtual int32 heldCountAt(int32 time) const;
    virtual int32 heldCount() const;
    // Compares the state at `time` with the one polled last, keeps it, answers whether it differs.
    virtual bool hasChanged(int32 time);
    virtual void copyVelocitiesAt(int32 time, uint8* out) const;
    virtual void copyVelocities(uint8* out) const;
    virtual void copyHeldListAt(int32 time, uint8* out) const;
    virtual void copyHeldList(uint8* out) const;

private:
    static uint8 velocityIn(const KVP_MidiNote_Data& state, int32 note);
    static uint8 lastNoteIn(const KVP_MidiNote_Data& state);
    static uint8 heldNoteIn(const KVP_MidiNote_Data& state, int32 index);

    ZTemplateMidiBufferInfo<KVP_MidiNote_Data, kRingSize> ring;
    KVP_MidiNote_Data lastPolled;
};

} // namespace Korvat
