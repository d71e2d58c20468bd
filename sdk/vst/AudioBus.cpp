#include "sdk/vst/AudioBus.h"

#include <bit>

namespace Korvat::Vst {

AudioBus::AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement)
    : Bus(name, busType, flags), arrangement(arrangement)
{
}

bool AudioBus::getInfo(BusInfo& info)
{
    info.channelCount = getChannelCount(arrangement);
    return Bus::getInfo(info);
}

int32 getChannelCount(SpeakerArrangement arrangement)
{
    return std::popcount(arrangement);
}

} // namespace Korvat::Vst
