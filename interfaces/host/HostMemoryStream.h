// The class id of the host's memory streams.
#pragma once

#include "sdk/base/FUID.h"

// The class of the host's memory streams, asked of HostServices: a new, empty, growable stream
// that answers Korvat::IBStream.
inline constexpr Korvat::FUID kHostMemoryStreamClassId{0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF};
