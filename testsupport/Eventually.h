// A bounded wait for a condition another thread or process brings about.
#pragma once

#include <algorithm>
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

// Asks another process for something (`ask`) until `done` holds, and asks again each time `answer`
// passed without it: a window manager busy with a window just shown drops a click that would raise
// a window or reach it, and on a busy machine a request may go unanswered for long. Only `limit`
// ends it, which no busy machine reaches, only a real hang. `wait(done, milliseconds)` waits at
// most that long for `done` (a Qt test turns its event loop meanwhile).
template <typename Ask, typename Done, typename Wait>
bool askUntil(Ask&& ask, Done&& done, Wait&& wait, std::chrono::milliseconds answer,
              std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return done();
        }
        ask();
        static_cast<void>(wait(done, std::min(answer, left)));
    }
    return true;
}

// The same for a test without an event loop of its own.
template <typename Ask, typename Done>
bool askUntil(Ask&& ask, Done&& done, std::chrono::milliseconds answer, std::chrono::milliseconds limit)
{
    return askUntil(ask, done, [](auto& condition, std::chrono::milliseconds most) { return eventually(condition, most); },
                    answer, limit);
}

} // namespace lx62::testing
