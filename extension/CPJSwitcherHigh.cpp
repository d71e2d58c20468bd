#include "extension/CPJSwitcherHigh.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CPJSwitcherHigh::CPJSwitcherHigh(std::string_view prefix)
{
    const std::string eventName = handoverObjectName(prefix, kDeviceHandoverEventSuffix);
    const std::string mutexName = handoverObjectName(prefix, kDeviceHandoverMutexSuffix);
    ready_ = event_.create(eventName.c_str(), false) && mutex_.create(mutexName.c_str());
}

CPJSwitcherHigh::~CPJSwitcherHigh()
{
    if (owned_) {
        mutex_.release();
        owned_ = 0;
    }
    mutex_.close();
    event_.close();
}

bool CPJSwitcherHigh::takeOver(uint32_t timeoutMs)
{
    if (!ready_) {
        return false;
    }
    if (owned_) {
        return true;
    }
    event_.set();
    const uint32_t result = mutex_.wait(timeoutMs);
    // A mutex whose owner died holding it (a killed host or application) is ours as much as a free one.
    if (result == lx62::kernel::kWaitObject0 || result == lx62::kernel::kWaitAbandoned) {
        owned_ = 1;
        event_.reset();
        return true;
    }
    return false;
}

std::string CPJSwitcherHigh::prefixFromEnvironment()
{
    const char* value = std::getenv("LX62_HANDOVER_PREFIX");
    if (!value || !*value || std::strlen(value) > 64) {
        return kDeviceHandoverPrefix;
    }
    const bool plain = std::all_of(value, value + std::strlen(value), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
    return plain ? std::string(value) : std::string(kDeviceHandoverPrefix);
}
