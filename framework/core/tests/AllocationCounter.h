// Counts the calling thread's heap allocations through the global operator new, which a test
// program linking AllocationCounter.cpp replaces.
#pragma once

namespace effecttest {

void startCountingAllocations();
// The allocations since the start.
int stopCountingAllocations();

} // namespace effecttest
