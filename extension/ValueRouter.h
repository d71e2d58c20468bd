// The device-value router: what the device memory reports of the watched parameters reaches the
// host controls that show it, and changes of the effect inserts and types re-link the wrappers.
//
// The server reports on its own threads; there the router only records what changed (under a
// lock, the latest value per parameter and element) and sets atomic flags. The host's idle call
// then applies the record on the main thread: wrappers re-linked, controls set, window requests
// raised. So the server's threads never touch a wrapper, a control or a window.
#pragma once

#include "extension/DeviceMemory.h"
#include "extension/EffectWrappers.h"
#include "extension/ServiceFlags.h"
#include "interfaces/ILXParmlink.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace lx62::extension {

// One reported change.
struct DeviceChange
{
    uint16_t param;
    uint16_t element;
    int32_t value;
    bool operator==(const DeviceChange&) const = default;
};

// What the router's idle half needs of the service object. Host main thread.
class RouterTarget
{
public:
    virtual ~RouterTarget() = default;
    // The controls of custom pane p (0 to 8) and of the hardware setup window; null when absent.
    virtual ControlContainer* paneControls(int) { return nullptr; }
    virtual ControlContainer* setupControls() { return nullptr; }
    virtual bool isInsertWindowOpen(int) { return false; }
    virtual bool isReverbWindowOpen() { return false; }
    // Closes the reverb editor window; reopenReverbWindow is already set, so its close
    // notification asks for it again (for the new type).
    virtual void closeReverbWindow() {}
};

// The pane of an input: 6 + input / 2 for a paired input (the pair of inputs e and e + 1, e even),
// else the input itself.
int paneIndexOfInput(int input, bool paired);

class ValueRouter
{
public:
    explicit ValueRouter(ServiceFlags& flags) : flags(flags) {}
    ValueRouter(const ValueRouter&) = delete;
    ValueRouter& operator=(const ValueRouter&) = delete;

    // Any thread (the server's): records the change, keeping the latest value per parameter and
    // element in the order first reported, and sets the flags that need no main thread
    // (reverbTimeListDue for FxRevRoomSize, deviceChangedSinceSave). True when it was recorded.
    bool record(uint16_t param, uint16_t element, int32_t value);
    // Any thread: whether changes wait.
    bool pending() const;
    // Any thread: forgets what waits (the device went away).
    void clear();
    // Host main thread: takes what waits.
    std::vector<DeviceChange> take();

    // Host main thread, in the idle call: applies every change that waits, in order; the number of
    // controls that changed. Nothing without `memory`.
    int apply(ILXParmlink* memory, EffectWrappers& wrappers, RouterTarget& target);
    // Host main thread: one change (apply's step).
    bool route(const DeviceChange& change, ILXParmlink* memory, EffectWrappers& wrappers,
               RouterTarget& target);

private:
    bool insertChange(const DeviceChange& change, ILXParmlink* memory, EffectWrappers& wrappers,
                      RouterTarget& target, int pane, bool paired);
    bool ampTypeChange(int32_t type, ILXParmlink* memory, EffectWrappers& wrappers, RouterTarget& target);
    bool reverbTypeChange(int32_t type, ILXParmlink* memory, EffectWrappers& wrappers, RouterTarget& target);

    ServiceFlags& flags;
    mutable std::mutex lock;
    std::vector<DeviceChange> changes;
};

} // namespace lx62::extension
