// The default image of the device memory and the resets of single effect units.
#pragma once

#include <cstdint>

namespace lx62::server {

class MemoryModel;

// Writes the default image into a buffer of kImageSize bytes. Records no changes.
void fillDefaultImage(uint8_t* image);

// Morph rows and morph system to their defaults, morph value and bypasses 0, drive 100 and the
// morph-controlled parameters from the new morph row 0. The stereo link is kept. Records nothing.
void resetFxUnit(MemoryModel& model, uint16_t unit);

// Every guitar-amp parameter to its default. Records nothing.
void resetGuitarFx(MemoryModel& model);

} // namespace lx62::server
