// The older MIDI state interface: a remembered time and controller number.
#pragma once

#include "sdk/kvp/ZMidiEvent.h"

namespace Korvat {

// Audio thread only, like ZMidiEvent.
class ZOldMidiEvent : public ZMidiEvent
{
public:
    // Also remembers the time.
    int32 heldCountAt(int32 time) const override;

    virtual int32 noteCountAt(int32 time) const { return heldCountAt(time); }
    virtual uint8 heldNoteAtRemembered(int32 index) const { return heldNoteAt(index, rememberedTime); }
    // The notes on at `time`, ascending, up to heldCountAt(time) of them (out holds 128);
    // answers that count.
    virtual int32 listNotesAt(int32 time, uint8* out) const;
    // The same for the end state.
    virtual int32 listNotes(uint8* out) const;
    virtual int32 lastNoteAtValue(int32 time) const { return lastNoteAt(time); }
    virtual bool hasChangedAt(int32 time) { return hasChanged(time); }
    virtual void setControllerNumber(int32 controller) { rememberedController = controller; }
    virtual uint8 controllerValueAt(int32 controller, int32 time) const
    {
        return controllerAt(controller, time);
    }
    virtual uint8 rememberedControllerAt(int32 time) const
    {
        return controllerAt(rememberedController, time);
    }

private:
    // Queries of this older interface remember what they were last asked for.
    mutable int32 rememberedTime = 0;
    int32 rememberedController = 0;
};

} // namespace Korvat
