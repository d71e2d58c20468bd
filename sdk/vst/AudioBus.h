// An audio bus with its speaker arrangement.
#pragma once

#include "sdk/vst/Bus.h"

namespace Korvat::Vst {

// Host control thread only.
class AudioBus : public Bus
{
public:
    AudioBus(const TChar* name, BusType busType, int32 flags, SpeakerArrangement arrangement);

    // The channel count is the number of speakers in the arrangement.
    bool getInfo(BusInfo& info) override;

    SpeakerArrangement getArrangement() const { return arrangement; }
    void setArrangement(SpeakerArrangement value) { arrangement = value; }

    KORVAT_CLASS_NAME("Vst::AudioBus", Bus)

private:
    SpeakerArrangement arrangement;
};

// Number of speakers (set bits) of an arrangement.
int32 getChannelCount(SpeakerArrangement arrangement);

} // namespace Korvat::Vst
