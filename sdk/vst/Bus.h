// A bus of the processor component.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/strings/String.h"
#include "sdk/vst/IComponent.h"

namespace Korvat::Vst {

// Host control thread only.
class Bus : public FObject
{
public:
    // `name` is copied as 16-bit text; `flags` BusInfo::kDefaultActive marks a bus active by default.
    Bus(const TChar* name, BusType busType, int32 flags);

    // Fills name (at most 127 characters), bus type and flags; the caller sets media type and
    // direction, the subclasses the channel count.
    virtual bool getInfo(BusInfo& info);

    const String& getName() const { return name; }
    BusType getBusType() const { return busType; }
    int32 getFlags() const { return flags; }
    bool isActive() const { return active != 0; }
    void setActive(bool state) { active = state ? 1 : 0; }

    KORVAT_CLASS_NAME("Vst::Bus", FObject)

protected:
    String name;
    BusType busType;
    int32 flags;
    uint8 active = 0;
};

} // namespace Korvat::Vst
