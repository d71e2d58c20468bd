// The host controls of one extension window or pane: each made by the host (HostServices) for a
// control kind, handed the window's controller as its owner together with its tag, and kept under
// its name, so that the host finds it by name and the extension by tag.
#pragma once

#include "extension/DeviceMemory.h"
#include "interfaces/host/HostParameter.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/IPlugController.h"
#include "sdk/base/IPtr.h"
#include "sdk/containers/TLinkedList.h"

#include <string>

namespace lx62::extension {

// One control and the name the host looks it up by.
struct PValueEntry
{
    Korvat::IPtr<HostParameter> control;
    std::string name;
    bool operator==(const PValueEntry& other) const
    {
        return control.get() == other.control.get() && name == other.name;
    }
};

// Destroying the list releases every control.
using PValueList = Korvat::TLinkedList<PValueEntry>;

// Host main thread.
class PValueContainer : public ControlContainer
{
public:
    // `services` makes the controls (held); `owner` (not held: it owns the container) hears the
    // user's changes of every control.
    PValueContainer(HostServices* services, IPlugController* owner);
    ~PValueContainer() override;
    PValueContainer(const PValueContainer&) = delete;
    PValueContainer& operator=(const PValueContainer&) = delete;

    // Each builder answers the new control (no reference added; the container holds it), or null
    // when the host makes none of that kind.

    // On/off, off, default 0, flag 1.
    HostParameter* addToggle(Korvat::int32 tag, const char* name);
    // Stepped 0 to `maximum` at `value`, default `value`, flags 1 and 16.
    HostParameter* addRange(Korvat::int32 tag, const char* name, Korvat::int32 maximum, Korvat::int32 value);
    // A text control showing `text`, flag 1, kept under the name "phonesSource0".
    HostParameter* addText(Korvat::int32 tag, const char16_t* text);
    // A list control, with the null-ended `texts` (may be null) and the first one shown; flag 1.
    HostParameter* addList(Korvat::int32 tag, const char* name, const char16_t* const* texts);
    // An object made elsewhere (the matrix), kept under "reverbMatrix"; false without object.
    bool addExisting(HostParameter* object, Korvat::int32 tag);
    // Appends a control made elsewhere under `name`; false without object.
    bool append(HostParameter* object, Korvat::int32 tag, const char* name);

    // The first control tagged `tag`, or null (no reference added).
    HostParameter* findByTag(Korvat::int32 tag) const;
    // The first control named `name`, or null (no reference added).
    HostParameter* findByName(const char* name) const;

    // Every control released (the window goes away).
    void clear();

    // ControlContainer
    Korvat::int32 controlCount() const override;
    HostParameter* controlAt(Korvat::int32 index) const override;

    HostServices* services() const { return services_.get(); }
    IPlugController* owner() const { return owner_; }

private:
    // A new control of the kind `kindIid` from the host, or null.
    Korvat::IPtr<HostParameter> create(const Korvat::FUID& kindIid);
    // Owner and tag handed over, appended under `name`.
    HostParameter* keep(Korvat::IPtr<HostParameter> control, Korvat::int32 tag, const char* name);

    Korvat::IPtr<HostServices> services_;
    IPlugController* owner_;
    mutable PValueList list;
};

} // namespace lx62::extension
