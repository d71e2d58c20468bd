// What the device hand-over's switcher reports, phase by phase.
#pragma once

// Called on the switcher thread, except wake, which the thread destroying the switcher calls.
class CPJSwitcherHandler
{
public:
    virtual ~CPJSwitcherHandler() = default;
    // The switcher is stopping: end a releaseRequested that may be waiting.
    virtual void wake() {}
    virtual void beforeAcquire() = 0;
    // The switcher holds the hand-over mutex: the application may drive the device.
    virtual void acquired() = 0;
    // The other side asks for the device (or the switcher stops): give it up before returning;
    // the mutex is released right after.
    virtual void releaseRequested() = 0;
    virtual void released() = 0;
};
