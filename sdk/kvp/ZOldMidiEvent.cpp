#include "sdk/kvp/ZOldMidiEvent.h"

namespace Korvat {

namespace {

template <class IsOn> int32 listAscending(int32 wanted, uint8* out, IsOn isOn)
{
    int32 written = 0;
    for (int32 note = 0; out && note < 128 && written < wanted; ++note) {
        if (isOn(note)) {
            out[written++] = static_cast<uint8>(note);
        }
    }
    return written;
}

} // namespace

int32 ZOldMidiEvent::heldCountAt(int32 time) const
{
    rememberedTime = time;
    return ZMidiEvent::heldCountAt(time);
}

int32 ZOldMidiEvent::listNotesAt(int32 time, uint8* out) const
{
    return listAscending(heldCountAt(time), out, [&](int32 note) { return isOnAt(note, time); });
}

int32 ZOldMidiEvent::listNotes(uint8* out) const
{
    return listAscending(heldCount(), out, [&](int32 note) { return isOn(note); });
}

} // namespace Korvat
