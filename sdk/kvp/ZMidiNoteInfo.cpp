#include "sdk/kvp/ZMidiNoteInfo.h"

#include <cstring>

namespace Korvat {

namespace {

bool validNote(int32 note)
{
    return note >= 0 && note < 128;
}

} // namespace

ZMidiNoteInfo::ZMidiNoteInfo() : ring(KVP_MidiNote_Data::empty()), lastPolled(KVP_MidiNote_Data::empty()) {}

void ZMidiNoteInfo::noteOff(int32, int32 note, int32, int32 time)
{
    if (!validNote(note)) {
        return;
    }
    KVP_MidiNote_Data state = ring.latestState();
    state.remove(note);
    ring.write(state, time);
}

void ZMidiNoteInfo::noteOn(int32 status, int32 note, int32 velocity, int32 time)
{
    if (velocity <= 0) {
        noteOff(status, note, velocity, time);
        return;
    }
    if (!validNote(note)) {
        return;
    }
    KVP_MidiNote_Data state = ring.latestState();
    state.remove(note);
    state.add(note, static_cast<uint8>(velocity > 127 ? 127 : velocity));
    ring.write(state, time);
}

void ZMidiNoteInfo::allNotesOff(int32, int32, int32, int32 time)
{
    ring.write(KVP_MidiNote_Data::empty(), time);
}

uint8 ZMidiNoteInfo::velocityAt(int32 note, int32 time) const
{
    return velocityIn(ring.stateAtInPlace(time), note);
}

uint8 ZMidiNoteInfo::velocity(int32 note) const
{
    return velocityIn(ring.endState(), note);
}

bool ZMidiNoteInfo::isOnAt(int32 note, int32 time) const
{
    return velocityAt(note, time) != 0;
}

bool ZMidiNoteInfo::isOn(int32 note) const
{
    return velocity(note) != 0;
}

uint8 ZMidiNoteInfo::lastNoteAt(int32 time) const
{
    return lastNoteIn(ring.stateAtInPlace(time));
}

uint8 ZMidiNoteInfo::lastNote() const
{
    return lastNoteIn(ring.endState());
}

uint8 ZMidiNoteInfo::heldNoteAt(int32 index, int32 time) const
{
    return heldNoteIn(ring.stateAtInPlace(time), index);
}

uint8 ZMidiNoteInfo::heldNote(int32 index) const
{
    return heldNoteIn(ring.endState(), index);
}

int32 ZMidiNoteInfo::heldCountAt(int32 time) const
{
    return ring.stateAtInPlace(time).count;
}

int32 ZMidiNoteInfo::heldCount() const
{
    return ring.endState().count;
}

bool ZMidiNoteInfo::hasChanged(int32 time)
{
    const KVP_MidiNote_Data& state = ring.stateAtInPlace(time);
    bool changed = !(state == lastPolled);
    lastPolled = state;
    return changed;
}

void ZMidiNoteInfo::copyVelocitiesAt(int32 time, uint8* out) const
{
    if (out) {
        std::memcpy(out, ring.stateAtInPlace(time).velocities, 128);
    }
}

void ZMidiNoteInfo::copyVelocities(uint8* out) const
{
    if (out) {
        std::memcpy(out, ring.endState().velocities, 128);
    }
}

void ZMidiNoteInfo::copyHeldListAt(int32 time, uint8* out) const
{
    if (out) {
        std::memcpy(out, ring.stateAtInPlace(time).held, 128);
    }
}

void ZMidiNoteInfo::copyHeldList(uint8* out) const
{
    if (out) {
        std::memcpy(out, ring.endState().held, 128);
    }
}

uint8 ZMidiNoteInfo::velocityIn(const KVP_MidiNote_Data& state, int32 note)
{
    return validNote(note) ? state.velocities[note] : 0;
}

uint8 ZMidiNoteInfo::lastNoteIn(const KVP_MidiNote_Data& state)
{
    return state.count > 0 ? state.held[state.count - 1] : KVP_MidiNote_Data::kNoNote;
}

uint8 ZMidiNoteInfo::heldNoteIn(const KVP_MidiNote_Data& state, int32 index)
{
    return index >= 0 && index < 128 ? state.held[index] : KVP_MidiNote_Data::kNoNote;
}

} // namespace Korvat
