#include "sdk/vst/Unit.h"

#include "sdk/vst/Utf16Buffer.h"

namespace Korvat::Vst {

Unit::Unit(const TChar* name, UnitID id, UnitID parentUnitId, ProgramListID programListId) : info{}
{
    info.id = id;
    info.parentUnitId = parentUnitId;
    Utf16Buffer(info.name, 128).assign(name);
    info.programListId = programListId;
}

} // namespace Korvat::Vst
