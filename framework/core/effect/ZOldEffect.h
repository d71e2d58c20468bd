// The effect hub layout every plug-in's hub derives from: the older MIDI state, meter helpers
// and an embedded time-information record.
#pragma once

#include "framework/core/effect/ZEffect.h"

namespace Korvat {
class ZOldMidiEvent;
}

// Threads as ZEffect.
class ZOldEffect : public ZEffect
{
public:
    explicit ZOldEffect(ZEffectWrapper* host);

    // Keeps the state also as ZOldMidiEvent (null when it is another kind).
    void setMidiEvent(Korvat::ZMidiEvent* midi) override;
    Korvat::ZMidiEvent* newMidiEvent() override;
    using ZEffect::getTimeInfo;

    virtual Korvat::ZOldMidiEvent* getOldMidiEvent();
    // A meter value at sample offset 0 of the block.
    virtual void pushMeterValue(int32_t channel, float value);
    // Sets the meter channel to the value at once.
    virtual void setMeterValue(int32_t channel, float value);
    // notifyProperty with 10000 + n.
    virtual int32_t notifyCustomProperty(int32_t n, void* value);
    virtual int32_t getMeterTimeOffset();
    // The embedded record, refilled from the host binding.
    virtual ZTimeInfo* getTimeInfo();

private:
    Korvat::ZOldMidiEvent* oldMidiEvent_ = nullptr;
    ZTimeInfo timeInfo_{};
};
