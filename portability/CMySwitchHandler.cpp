#include "portability/CMySwitchHandler.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
#include <chrono>

using namespace lx62::kernel;

namespace {

constexpr uint32_t kFailedSwitchWaitPauseMs = 50;

} // namespace

CMySwitchHandler::CMySwitchHandler(Callback callback, void* userData, std::string_view prefix)
    : callback_(callback), userData_(userData)
{
    releaseEvent_.create(handoverObjectName(prefix, kDeviceReleaseEventSuffix).c_str(), false);
}

void CMySwitchHandler::wake()
{
    woken_ = true;
    releaseEvent_.set();
}

void CMySwitchHandler::beforeAcquire() {}

void CMySwitchHandler::acquired()
{
    report(kSwitchAcquired);
}

void CMySwitchHandler::releaseRequested()
{
    releaseEvent_.reset();
    report(kSwitchReleaseRequested);
    // Nobody to wait for.
    if (!callback_)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    while (!woken_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            break;
        const uint32_t result = releaseEvent_.wait(static_cast<uint32_t>(left));
        if (result == kWaitObject0 || result == kWaitTimeout)
            break;
        sleepMs(std::min(static_cast<uint32_t>(left), kFailedSwitchWaitPauseMs));
    }
}

void CMySwitchHandler::released()
{
    report(kSwitchReleased);
}

void CMySwitchHandler::report(int32_t code)
{
    if (callback_)
        callback_(code, userData_);
}
