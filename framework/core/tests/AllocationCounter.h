// Test-only: counts the heap allocations made on any thread while armed, to show that an audio
// path or an editor's repaint allocates nothing (or how much). Linking it defines the program's
// malloc family (malloc, calloc, realloc, the aligned forms), forwarding to the C library's own,
// so that every allocation of the process is seen: operator new and those made inside shared
// libraries (cairo, pixman, fontconfig, libX11) alike. In sanitizer builds, whose runtimes own
// malloc, it replaces operator new only (see countsCLibraries).
#pragma once

#include <cstdint>

namespace AllocationCounter {

void arm();
// Stops counting and answers the allocations made since arm().
int64_t disarm();
// Whether allocations made by C code (malloc and the rest) are counted; false in sanitizer
// builds, which count operator new only.
bool countsCLibraries();

} // namespace AllocationCounter
