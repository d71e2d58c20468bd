// Millisecond time-outs turned into CLOCK_MONOTONIC deadlines (internal to the kernel layer).
#pragma once

#include "platform/kernel/Wait.h"

#include <cstdint>
#include <ctime>

namespace lx62::kernel::detail {

class Deadline
{
public:
    explicit Deadline(uint32_t timeoutMs);

    bool infinite() const { return infinite_; }
    bool expired() const;
    // Absolute CLOCK_MONOTONIC time; meaningless when infinite().
    const timespec& absolute() const { return at_; }

private:
    bool infinite_;
    timespec at_{};
};

timespec monotonicNow();

} // namespace lx62::kernel::detail
