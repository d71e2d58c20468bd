// Test-only: counts the heap allocations made on any thread while armed, to show that an audio
// path allocates nothing after its set-up. Linking it replaces the global operator new of the program.
#pragma once

#include <cstdint>

namespace AllocationCounter {

void arm();
// Stops counting and answers the allocations made since arm().
int64_t disarm();

} // namespace AllocationCounter
