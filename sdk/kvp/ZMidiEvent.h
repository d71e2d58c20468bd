// MIDI state of a plug-in: notes, controllers and pitch bend at any sample of the block.
#pragma once

#include "sdk/kvp/ZMidiControlChangeInfo.h"
#include "sdk/kvp/ZMidiNoteInfo.h"
#include "sdk/kvp/ZMidiPitchBendInfo.h"

namespace Korvat {

// Audio thread only: the effect hub dispatches the block's events, brackets the block with
// beginBlock/endBlock, and the DSP core asks for states at sample offsets. Nothing allocates or
// locks after construction.
class ZMidiEvent
{
public:
    static constexpr int32 kAllNotesOffController = 123;

    ZMidiEvent() = default;
    ZMidiEvent(const ZMidiEvent&) = delete;
    ZMidiEvent& operator=(const ZMidiEvent&) = delete;

    virtual ~ZMidiEvent() = default;
    virtual void beginBlock();
    virtual void endBlock();
    virtual uint8 velocityAt(int32 note, int32 time) const { return notes.velocityAt(note, time); }
    virtual uint8 velocity(int32 note) const { return notes.velocity(note); }
    virtual bool isOnAt(int32 note, int32 time) const { return notes.isOnAt(note, time); }
    virtual bool isOn(int32 note) const { return notes.isOn(note); }
    virtual uint8 lastNoteAt(int32 time) const { return notes.lastNoteAt(time); }
    virtual uint8 lastNote() const { return notes.lastNote(); }
    virtual uint8 heldNoteAt(int32 index, int32 time) const { return notes.heldNoteAt(index, time); }
    virtual uint8 heldNote(int32 index) const { return notes.heldNote(index); }
    virtual int32 heldCountAt(int32 time) const { return notes.heldCountAt(time); }
    virtual int32 heldCount() const { return notes.heldCount(); }
    virtual bool hasChanged(int32 time) { return notes.hasChanged(time); }
    virtual uint8 controllerAt(int32 controller, int32 time) const
    {
        return controllers.controllerAt(controller, time);
    }
    virtual uint8 controller(int32 controller) const { return controllers.controller(controller); }
    virtual int16 pitchBendAt(int32 time) const { return pitchBends.pitchBendAt(time); }
    virtual int16 pitchBend() const { return pitchBends.pitchBend(); }
    // By the upper four bits of the status (the channel is not looked at): 0x80 note off,
    // 0x90 note on, 0xB0 controller (number 123 also ends all notes), 0xE0 pitch bend (data1 the
    // LSB); anything else is ignored.
    virtual void dispatch(int32 status, int32 data1, int32 data2, int32 time);

private:
    ZMidiNoteInfo notes;
    ZMidiControlChangeInfo controllers;
    ZMidiPitchBendInfo pitchBends;
};

} // namespace Korvat
