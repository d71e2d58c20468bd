// A bounded wait for a condition another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace lx62::testing {

// Asks `condition` until it holds (true) or `limit` has passed (false, after one last ask).
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace lx62::testing
