#include "sdk/kvp/ZMidiControlChangeInfo.h"

#include <algorithm>

namespace Korvat {

namespace {

bool validController(int32 controller)
{
    return controller >= 0 && controller < 128;
}

} // namespace

ZMidiControlChangeInfo::ZMidiControlChangeInfo() : ring(KVP_MidiControlChange_Data{}) {}

uint8 ZMidiControlChangeInfo::controllerAt(int32 controller, int32 time) const
{
    return validController(controller) ? ring.stateAtInPlace(time).values[controller] : 0;
}

uint8 ZMidiControlChangeInfo::controller(int32 controller) const
{
    return validController(controller) ? ring.endState().values[controller] : 0;
}

void ZMidiControlChangeInfo::controlChange(int32, int32 controller, int32 value, int32 time)
{
    if (!validController(controller)) {
        return;
    }
    KVP_MidiControlChange_Data state = ring.latestState();
    state.values[controller] = static_cast<uint8>(std::clamp(value, 0, 127));
    ring.write(state, time);
}

} // namespace Korvat
