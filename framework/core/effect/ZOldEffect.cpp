#include "framework/core/effect/ZOldEffect.h"

#include "sdk/kvp/ZOldMidiEvent.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <new>

ZOldEffect::ZOldEffect(ZEffectWrapper* host) : ZEffect(host) {}

void ZOldEffect::setMidiEvent(Korvat::ZMidiEvent* midi)
{
    // Cleared first so that nothing holds the old state while it is deleted.
    oldMidiEvent_ = nullptr;
    ZEffect::setMidiEvent(midi);
    oldMidiEvent_ = dynamic_cast<Korvat::ZOldMidiEvent*>(getMidiState());
}

Korvat::ZMidiEvent* ZOldEffect::newMidiEvent()
{
    return new (std::nothrow) Korvat::ZOldMidiEvent();
}

Korvat::ZOldMidiEvent* ZOldEffect::getOldMidiEvent()
{
    return oldMidiEvent_;
}

void ZOldEffect::pushMeterValue(int32_t channel, float value)
{
    if (Korvat::ZVuBuffer* meters = getMeterBuffer()) {
        meters->write(channel, value, 0);
    }
}

void ZOldEffect::setMeterValue(int32_t channel, float value)
{
    if (Korvat::ZVuBuffer* meters = getMeterBuffer()) {
        meters->reset(channel, value);
    }
}

int32_t ZOldEffect::notifyCustomProperty(int32_t n, void* value)
{
    return notifyProperty(kZPropertyCustom + n, value);
}

int32_t ZOldEffect::getMeterTimeOffset()
{
    return meterTimeOffset();
}

ZTimeInfo* ZOldEffect::getTimeInfo()
{
    getTimeInfo(&timeInfo_);
    return &timeInfo_;
}
