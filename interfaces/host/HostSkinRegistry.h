// The host's skins: modules add skin containers from their resources; windows and views are made from their
// templates.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

class HostWindow;
class IPlugController;

// Host main thread.
class HostSkinRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 4: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    // Slot 5. Reads the skin container from the resource `fileName` of `module` (its HMODULE): kResultOk,
    // else not registered.
    virtual Korvat::tresult registerSkin(void* module, const Korvat::char16* fileName) = 0;
    // Slots 6 to 7: the host's, unused here.
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    // Slot 8. A window of the template, talking to `controller` (held by the window); one reference in
    // *window.
    virtual Korvat::tresult createWindow(const Korvat::char8* templateName, IPlugController* controller,
                                         HostWindow** window) = 0;
    // Slot 9: the host's, unused here.
    LX62_HOST_SLOT(9)
    // Slot 10. A view of the template for a host pane, talking to `controller`.
    virtual Korvat::tresult createView(const Korvat::char8* templateName, IPlugController* controller,
                                       Korvat::FUnknown** view) = 0;

    static constexpr Korvat::FUID iid{0x83424C65, 0xEFD34800, 0xBD108C37, 0x0499F9D4};

protected:
    ~HostSkinRegistry() = default;
};
