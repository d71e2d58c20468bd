// The plug-in identity the processor tests run with; each test sets what it needs first.
#pragma once

#include <cstdint>

namespace effecttest {

struct Identity
{
    int32_t channelMode = 2;
    int32_t meterCount = 2;
    bool midiInput = false;
    const char* processorClassIdText = nullptr;
    const char* controllerClassIdText = nullptr;
};

// Read by the identity functions the test program defines.
Identity& identity();

} // namespace effecttest
