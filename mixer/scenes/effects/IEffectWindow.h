// The effect managers' view of an effect window, so that they are built and tested without the
// windows and their editor panels. The application installs a factory that makes the real ones.
#pragma once

#include <QPoint>

#include <functional>

class EffectManager;
class IEffectHub;
class QObject;

// An effect window of one effect slot (a channel strip, a guitar amp) or the reverb window. The
// window deletes itself when it is closed; its object() then goes (the managers watch it with a
// QPointer, so a stale pointer is never used). GUI thread only.
class IEffectWindow
{
public:
    // The QObject of the window: it emits closed(int,int,int) (channel, state 1, type),
    // closed(int,int) (the same with type -1) and changedCh(int) (the channel picked in the
    // window's channel list).
    virtual QObject* object() = 0;

    // Shows the effect of another channel (retargets the panel, refreshes the channel list).
    virtual void setChannel(int channel) = 0;
    virtual int channel() const = 0;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // Shows, activates and raises the window, also out of its minimised state.
    virtual void raiseWindow() = 0;
    // Minimised: out of sight though open.
    virtual bool isMinimizedWindow() const { return false; }
    // Closes the window as its close button does: it reports closed, records its position and
    // deletes itself (later, when a file dialog of the window is open).
    virtual void closeWindow() = 0;
    // Posts a Close event (QEvent type 19) to the window.
    virtual void postClose() = 0;
    // Deletes the window at once without emitting anything (teardown).
    virtual void deleteWindow() = 0;
    // The window's position on the screen.
    virtual QPoint position() const = 0;

protected:
    ~IEffectWindow() = default;
};

// What a manager asks for when it opens a window.
struct EffectWindowRequest
{
    IEffectHub* hub = nullptr;
    // The channel manager, for the windows' fxUnitOf and isEffectInserted; null for the reverb.
    EffectManager* manager = nullptr;
    bool reverb = false;
    // Effect kind of a channel window (0 channel strip, 1 guitar amp); 0 for the reverb window.
    int kind = 0;
    // Reverb type 0 Hall, 1 Room, 2 Plate of the reverb window; 0 otherwise.
    int reverbType = 0;
    // The input channel; 8 for the reverb window.
    int channel = 0;
};

// Makes, shows and answers a new window; null when it cannot. The application's factory knows
// the main window (whose rectangle places a new window) and the device hub.
using EffectWindowFactory = std::function<IEffectWindow*(const EffectWindowRequest& request)>;

namespace EffectWindows {

// The factory a new manager starts with (none at first: no window opens). Install it before the
// hub creates its managers. GUI thread only.
void setDefaultFactory(EffectWindowFactory factory);
const EffectWindowFactory& defaultFactory();

} // namespace EffectWindows
