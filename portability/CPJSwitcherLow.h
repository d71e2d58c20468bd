// The mixer application's side of the device hand-over with the host extension.
//
// A thread that waits for the hand-over mutex, holds it (the application drives the device) until
// the extension signals the hand-over event, then lets the handler give the device up, releases
// the mutex and waits for it again.
#pragma once

#include "portability/CPJEvent.h"
#include "portability/CPJMutex.h"
#include "portability/CPJSwitcherHandler.h"
#include "portability/CPJThread.h"
#include "portability/HandoverNames.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// Constructed, started and destroyed on one thread (the GUI thread); the hand-over objects and
// the handler's phase calls belong to the switcher thread. The flags are atomic, the failure text
// is guarded by its lock; the thread's end is awaited by joining it.
class CPJSwitcherLow
{
public:
    // Creates the hand-over event and mutex under `prefix` (tests pass their own).
    explicit CPJSwitcherLow(std::string_view prefix = kDeviceHandoverPrefix);
    // Stops the thread: a held device is given up through the handler first. Returns within
    // about one wait step.
    ~CPJSwitcherLow();
    CPJSwitcherLow(const CPJSwitcherLow&) = delete;
    CPJSwitcherLow& operator=(const CPJSwitcherLow&) = delete;

    // Takes the handler and starts the switcher thread; false (the handler is dropped) when it
    // was started before or the thread cannot be created.
    bool start(std::unique_ptr<CPJSwitcherHandler> handler);

    // Why the hand-over's objects cannot be made (the file or folder, and the reason), while they
    // cannot; empty otherwise. Any thread.
    std::string objectsFailure() const;

    static constexpr uint32_t kWaitStepMs = 500;
    static constexpr uint32_t kPauseAfterReleaseMs = 200;

private:
    static uint32_t run(void* parameter);
    uint32_t runLoop();
    bool objectsReady();
    // True once the mutex is held; false when stopping (and then it is not held).
    bool acquire();
    // Returns when the hand-over event is signalled or the switcher stops.
    void waitForRequest();

    // Declared in the reverse order of their destruction.
    std::unique_ptr<CPJSwitcherHandler> handler_;
    CPJEvent event_;
    CPJMutex mutex_;
    CPJThread thread_;

    std::string eventName_;
    std::string mutexName_;
    bool objectsReady_ = false; // switcher thread only, after start
    mutable std::mutex failureLock_; // guards failure_
    std::string failure_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> started_{false};
};
