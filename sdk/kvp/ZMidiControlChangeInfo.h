// Controller values of the MIDI state as timed snapshots.
#pragma once

#include "sdk/kvp/MidiData.h"
#include "sdk/kvp/ZTemplateMidiBufferInfo.h"

namespace Korvat {

// Audio thread only; no allocation, no lock. Controller numbers outside 0..127 are ignored
// (queries answer 0); values are kept within 0..127.
class ZMidiControlChangeInfo
{
public:
    static constexpr int32 kRingSize = 256;

    ZMidiControlChangeInfo();
    ZMidiControlChangeInfo(const ZMidiControlChangeInfo&) = delete;
    ZMidiControlChangeInfo& operator=(const ZMidiControlChangeInfo&) = delete;

    virtual ~ZMidiControlChangeInfo() = default;
    virtual void beginBlock() { ring.beginBlock(); }
    virtual void endBlock() { ring.endBlock(); }
    virtual uint8 controllerAt(int32 controller, int32 time) const;
    // End state.
    virtual uint8 controller(int32 controller) const;
    virtual void controlChange(int32 status, int32 controller, int32 value, int32 time);

private:
    ZTemplateMidiBufferInfo<KVP_MidiControlChange_Data, kRingSize> ring;
};

} // namespace Korvat
