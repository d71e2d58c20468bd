// A unit (group of parameters) of the edit controller.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/vst/IUnitInfo.h"

namespace Korvat::Vst {

// Host user-interface thread only.
class Unit : public FObject
{
public:
    explicit Unit(const UnitInfo& info) : info(info) {}
    // The name is cut to 127 characters.
    Unit(const TChar* name, UnitID id, UnitID parentUnitId = kRootUnitId,
         ProgramListID programListId = kNoProgramListId);

    const UnitInfo& getInfo() const { return info; }

    KORVAT_CLASS_NAME("Unit", FObject)

private:
    UnitInfo info;
};

} // namespace Korvat::Vst
