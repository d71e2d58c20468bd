// Where the port observer hands the bytes the device sends; the receive path implements it.
#pragma once

#include <cstdint>

namespace lx62::server {

// append() is called on the component's notification thread, one chunk at a time; it copies
// what it needs and returns at once.
class MidiReceiver
{
public:
    virtual ~MidiReceiver() = default;
    virtual void append(const uint8_t* bytes, uint32_t count) = 0;
};

} // namespace lx62::server
