// Receiver of the device-memory changes a ZPJMemObserver is told.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// Called on the device-memory server's threads with the server's lock held (see IMemObserver).
class ZPJMemHandler
{
public:
    virtual ~ZPJMemHandler() = default;
    virtual int32_t onMemChanged(uint16_t deviceId, uint16_t element, int32_t value, LPCOLESTR text) = 0;
};
