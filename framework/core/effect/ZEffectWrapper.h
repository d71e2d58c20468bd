// What the effect hub asks of its host binding (the VST3 processor implements it).
#pragma once

#include "framework/core/effect/ZTimeInfo.h"

#include <cstdint>

// Called by the effect hub on whatever thread called the hub: the audio thread for
// getTimeInfo during processing, the host's control thread for the rest.
class ZEffectWrapper
{
public:
    virtual ~ZEffectWrapper() = default;
    // A property change of the effect (see ZEffect::getProperty for the numbers).
    virtual int32_t notify(int32_t type, void* value) = 0;
    virtual int32_t queryEditor(int32_t id, void** out) = 0;
    virtual void announceParameter(int32_t index) = 0;
    virtual void getTimeInfo(ZTimeInfo* out) = 0;
    // Fills a 256-byte buffer with the host's name; 0, or 999 when there is none.
    virtual int32_t getHostName(char* out) = 0;
    // Kept for its place; no caller in the framework.
    virtual bool reservedQuery() { return false; }
};
