// Wait results, time-outs and sleeping, shared by every kernel object.
//
// The values are those of the Windows waits the system's code compares against.
#pragma once

#include <cstdint>

namespace lx62::kernel {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu; // a time-out without limit
inline constexpr uint32_t kWaitObject0 = 0;        // signalled, or the mutex acquired
inline constexpr uint32_t kWaitAbandoned = 0x80;   // mutex acquired; its previous owner died holding it
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu; // closed handle or system failure

// Sleeps for `ms` milliseconds; kInfinite never returns.
void sleepMs(uint32_t ms);

} // namespace lx62::kernel
