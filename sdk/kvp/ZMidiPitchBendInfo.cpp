#include "sdk/kvp/ZMidiPitchBendInfo.h"

namespace Korvat {

void ZMidiPitchBendInfo::pitchBendEvent(int32, int32 lsb, int32 msb, int32 time)
{
    ring.write(static_cast<int16>(((msb << 7) & 0x3FFF) | (lsb & 0x7F)), time);
}

} // namespace Korvat
