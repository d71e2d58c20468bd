// An event (MIDI) bus.
#pragma once

#include "sdk/vst/Bus.h"

namespace Korvat::Vst {

// Host control thread only.
class EventBus : public Bus
{
public:
    EventBus(const TChar* name, BusType busType, int32 flags, int32 channelCount);

    bool getInfo(BusInfo& info) override;

    int32 getChannelCount() const { return channelCount; }

    KORVAT_CLASS_NAME("Vst::EventBus", Bus)

private:
    int32 channelCount;
};

} // namespace Korvat::Vst
