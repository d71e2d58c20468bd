// The device's memory kept in a file between runs of the emulator, as the LX62 keeps it while it
// stays powered: the "All" chunk the device dumps, read at start and written at the end through
// the shared file writer (a failed write keeps the previous file).
#pragma once

#include "standins/device/DeviceEmulator.h"

#include <string>

namespace lx62::device {

// Loads the memory kept at `path` into the emulator. A missing file is a device fresh from the
// factory (true, nothing changed); a file that holds no whole memory is refused with a message
// in `error`, the emulator as it was and the file left alone.
bool loadMemoryFile(const std::string& path, DeviceEmulator& emulator, std::string& error);

// Writes the emulator's whole memory to `path`; false with a message in `error`, the previous
// file kept.
bool saveMemoryFile(const std::string& path, const DeviceEmulator& emulator, std::string& error);

} // namespace lx62::device
