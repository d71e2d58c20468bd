// Tells code that a process call runs on this thread (the host's audio thread): what runs there
// never locks or calls the system, so it takes what another thread read for it instead.
#pragma once

namespace Korvat {

class ZProcessCall
{
public:
    ZProcessCall() : outer_(running()) { running() = true; }
    ~ZProcessCall() { running() = outer_; }
    ZProcessCall(const ZProcessCall&) = delete;
    ZProcessCall& operator=(const ZProcessCall&) = delete;

    // True while this thread is inside a process call.
    static bool active() { return running(); }

private:
    static bool& running()
    {
        thread_local bool inside = false;
        return inside;
    }

    const bool outer_;
};

} // namespace Korvat
