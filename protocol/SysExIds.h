// The fixed bytes of the LX62's system-exclusive protocol, shared by the server and the device emulator.
#pragma once

#include <cstdint>

// One-byte MIDI manufacturer id (0x7D: the id set aside for non-commercial use).
inline constexpr uint8_t kLx62SysExManufacturerId = 0x7D;
// Model bytes at offsets 3 and 4 (bulk dumps: 3 and 6).
inline constexpr uint8_t kLx62SysExModel1 = 0x4C;
inline constexpr uint8_t kLx62SysExModel2 = 0x3E;
