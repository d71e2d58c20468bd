// One system-exclusive message as it came from the device, 0xF0 up to and including its 0xF7.
#pragma once

#include <cstdint>
#include <vector>

namespace lx62::server {

struct MidiReceiveData
{
    std::vector<uint8_t> bytes;
};

} // namespace lx62::server
