// The idle timer of an editor view, supplied by the GUI framework.
#pragma once

#include "sdk/vst/vstgui/CBaseObject.h"

#include <memory>

namespace VSTGUI {

// While running, notifies its listener with kMsgTimer once per period on the user-interface
// thread. User-interface thread only.
class EditorTimer
{
public:
    // Makes a stopped timer for the listener; installed once by the GUI framework (or a host
    // stand-in or test).
    using Factory = std::unique_ptr<EditorTimer> (*)(CBaseObject* listener, Korvat::int32 periodMs);

    virtual ~EditorTimer() = default;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual void setFireTime(Korvat::int32 periodMs) = 0;

    // A timer from the installed factory; null while none is installed (the editor then gets
    // no idle calls).
    static std::unique_ptr<EditorTimer> create(CBaseObject* listener, Korvat::int32 periodMs);
    static void setFactory(Factory factory);
};

} // namespace VSTGUI
