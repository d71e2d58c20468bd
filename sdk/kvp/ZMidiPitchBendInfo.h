// Pitch bend of the MIDI state as timed snapshots.
#pragma once

#include "sdk/kvp/ZTemplateMidiBufferInfo.h"

namespace Korvat {

// Audio thread only; no allocation, no lock. 14-bit values, 8192 the centre.
class ZMidiPitchBendInfo
{
public:
    static constexpr int32 kRingSize = 256;
    static constexpr int16 kCentre = 8192;

    ZMidiPitchBendInfo() : ring(kCentre) {}
    ZMidiPitchBendInfo(const ZMidiPitchBendInfo&) = delete;
    ZMidiPitchBendInfo& operator=(const ZMidiPitchBendInfo&) = delete;

    virtual ~ZMidiPitchBendInfo() = default;
    virtual void beginBlock() { ring.beginBlock(); }
    virtual void endBlock() { ring.endBlock(); }
    virtual int16 pitchBendAt(int32 time) const { return ring.stateAtInPlace(time); }
    virtual int16 pitchBend() const { return ring.endState(); }
    // ((msb << 7) masked to 14 bits) | (lsb & 0x7F).
    virtual void pitchBendEvent(int32 status, int32 lsb, int32 msb, int32 time);

private:
    ZTemplateMidiBufferInfo<int16, kRingSize> ring;
};

} // namespace Korvat
