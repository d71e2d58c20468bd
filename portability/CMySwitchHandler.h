// The mixer application's hand-over handler: turns the switcher's phases into callback codes for
// the main window (which posts its custom events 1003 and 1004 from them) and holds the switcher
// in its release phase until the main window has let go of the device.
#pragma once

#include "portability/CPJEvent.h"
#include "portability/CPJSwitcherHandler.h"
#include "portability/HandoverNames.h"

#include <atomic>
#include <cstdint>
#include <string_view>

// Codes passed to the application callback.
enum SwitchPhaseCode : int32_t
{
    kSwitchAcquired = 2,         // the main window posts 1003
    kSwitchReleaseRequested = 3, // the main window posts 1004
    kSwitchReleased = 4,
};

// Phase calls and the callback on the switcher thread; wake from the thread stopping the
// switcher; the release event is set by the main window on the GUI thread.
class CMySwitchHandler : public CPJSwitcherHandler
{
public:
    using Callback = void (*)(int32_t code, void* userData);

    // How long the main window may take to let go of the device before the switcher gives it up
    // anyway: within the 3000 ms the host extension waits for it.
    static constexpr uint32_t kReleaseWaitMs = 2500;

    // Creates the release event under `prefix` (tests pass their own).
    CMySwitchHandler(Callback callback, void* userData, std::string_view prefix = kDeviceHandoverPrefix);

    void wake() override;
    void beforeAcquire() override;
    void acquired() override;
    // Reports the request (code 3), then waits until the main window sets the release event,
    // the switcher stops, or kReleaseWaitMs have passed.
    void releaseRequested() override;
    void released() override;

    // DeviceReleaseEvent: the main window sets it once it has disconnected from the device.
    CPJEvent& releaseEvent() { return releaseEvent_; }

private:
    void report(int32_t code);

    CPJEvent releaseEvent_;
    Callback callback_;
    void* userData_;
    // Sticky: set when the switcher stops, so a wake that came before the event's reset still counts.
    std::atomic<bool> woken_{false};
};
