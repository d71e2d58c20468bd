// Receiver of the device's meter values a ZPJMeterObserver is told.
#pragma once

#include <cstdint>

// Called on the device-memory server's receive thread with its lock held (see IMeterObserver).
class ZPJMeterHandler
{
public:
    virtual ~ZPJMeterHandler() = default;
    virtual int32_t onMeterData(const int32_t* values, uint32_t count) = 0;
};
