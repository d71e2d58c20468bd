// A list of named programs of a unit.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/strings/String.h"
#include "sdk/vst/IUnitInfo.h"

#include <map>
#include <string>
#include <vector>

namespace Korvat::Vst {

// A renamed program is announced to the list's dependents (the edit controller tells the host).
// Host user-interface thread only.
class ProgramList : public FObject
{
public:
    // The name is cut to 127 characters.
    ProgramList(const TChar* name, ProgramListID id, UnitID unitId = kRootUnitId);

    // Info with the current program count.
    const ProgramListInfo& getInfo() const { return info; }
    ProgramListID getId() const { return info.id; }
    UnitID getUnitId() const { return unitId; }

    // Appends a program; answers its index, or -1.
    int32 addProgram(const TChar* name);
    // kResultFalse for an index outside the list.
    tresult getProgramName(int32 programIndex, String128 name) const;
    tresult setProgramName(int32 programIndex, const TChar* name);
    // Attributes are 16-bit texts stored per program; kResultFalse when the program has none of
    // that id.
    tresult setProgramInfo(int32 programIndex, CString attributeId, const TChar* value);
    tresult getProgramInfo(int32 programIndex, CString attributeId, String128 value) const;
    // These programs carry no pitch names.
    tresult hasPitchNames(int32 programIndex) const;
    tresult getPitchName(int32 programIndex, int16 midiPitch, String128 name) const;

    KORVAT_CLASS_NAME("ProgramList", FObject)

private:
    bool isValidIndex(int32 programIndex) const;

    ProgramListInfo info;
    UnitID unitId;
    std::vector<std::u16string> names;
    std::vector<std::map<std::string, std::u16string>> attributes;
};

} // namespace Korvat::Vst
