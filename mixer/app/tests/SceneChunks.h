// A "CurrentScene" chunk as the device memory writes it, for tests that hand one to the fake device
// memory: a format section naming one 1-byte value, and a data section (here longer than the format
// needs), 96 bytes in all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace lx62::mixer::testing {

inline std::vector<uint8_t> sceneChunk(uint8_t fill)
{
    std::vector<uint8_t> bytes(96, fill);
    const auto header = [&bytes](size_t at, const std::string& name, uint8_t size) {
        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 32,
                  uint8_t{0});
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<long>(at));
        bytes[at + 24] = 0x74; // version 10100
        bytes[at + 25] = 0x27;
        bytes[at + 28] = size;
    };
    header(0, "F_CurrentScene", 4);
    const uint8_t entry[] = {0x00, 0x0C, 0x00, 0x01};
    std::copy(std::begin(entry), std::end(entry), bytes.begin() + 32);
    header(36, "D_CurrentScene", 28);
    return bytes;
}

} // namespace lx62::mixer::testing
