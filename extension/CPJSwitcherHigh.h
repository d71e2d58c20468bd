// The host extension's side of the device hand-over with the mixer application: the same named
// event and mutex as the application's switcher (CPJSwitcherLow).
#pragma once

#include "portability/CPJEvent.h"
#include "portability/CPJMutex.h"
#include "portability/HandoverNames.h"

#include <cstdint>
#include <string>
#include <string_view>

// Created, used and destroyed on one thread (the host's main thread): the mutex belongs to the
// thread that acquired it, and the destructor releases it.
class CPJSwitcherHigh
{
public:
    // How long the extension waits for the application to give the device up.
    static constexpr uint32_t kTakeOverWaitMs = 3000;

    // Creates (or opens) DeviceHandoverEvent and DeviceHandoverMutex under `prefix`.
    explicit CPJSwitcherHigh(std::string_view prefix = kDeviceHandoverPrefix);
    // Releases the mutex when it is held, then closes both objects: the application takes the
    // device back.
    ~CPJSwitcherHigh();
    CPJSwitcherHigh(const CPJSwitcherHigh&) = delete;
    CPJSwitcherHigh& operator=(const CPJSwitcherHigh&) = delete;

    // False when the named objects could not be made.
    bool ready() const { return ready_; }
    // Signals the event (the application gives the device up), then waits up to `timeoutMs` for
    // the mutex. True once it is held (also when its last owner died holding it); the event is
    // reset then. False on time-out: the caller goes on without the mutex.
    bool takeOver(uint32_t timeoutMs = kTakeOverWaitMs);
    bool owned() const { return owned_ != 0; }

    // LX62_HANDOVER_PREFIX when it is set to a plain name (tests), else the shared prefix.
    static std::string prefixFromEnvironment();

private:
    CPJEvent event_;
    CPJMutex mutex_;
    int32_t owned_ = 0;
    bool ready_ = false;
};
