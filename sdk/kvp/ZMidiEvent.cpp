#include "sdk/kvp/ZMidiEvent.h"

namespace Korvat {

void ZMidiEvent::beginBlock()
{
    notes.beginBlock();
    controllers.beginBlock();
    pitchBends.beginBlock();
}

void ZMidiEvent::endBlock()
{
    notes.endBlock();
    controllers.endBlock();
    pitchBends.endBlock();
}

void ZMidiEvent::dispatch(int32 status, int32 data1, int32 data2, int32 time)
{
    switch (status & 0xF0) {
    case 0x80:
        notes.noteOff(status, data1, data2, time);
        break;
    case 0x90:
        notes.noteOn(status, data1, data2, time);
        break;
    case 0xB0:
        controllers.controlChange(status, data1, data2, time);
        if (data1 == kAllNotesOffController) {
            notes.allNotesOff(status, data1, data2, time);
        }
        break;
    case 0xE0:
        pitchBends.pitchBendEvent(status, data1, data2, time);
        break;
    default:
        break;
    }
}

} // namespace Korvat
