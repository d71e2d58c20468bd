#include "sdk/vst/ProgramList.h"

#include "sdk/vst/Utf16Buffer.h"

#include <new>

namespace Korvat::Vst {

ProgramList::ProgramList(const TChar* name, ProgramListID id, UnitID unitId) : info{}, unitId(unitId)
{
    info.id = id;
    Utf16Buffer(info.name, 128).assign(name);
}

bool ProgramList::isValidIndex(int32 programIndex) const
{
    return programIndex >= 0 && static_cast<size_t>(programIndex) < names.size();
}

int32 ProgramList::addProgram(const TChar* name)
{
    try {
        names.emplace_back(name ? name : u"");
        attributes.emplace_back();
    } catch (const std::bad_alloc&) {
        if (names.size() > attributes.size()) {
            names.pop_back();
        }
        return -1;
    }
    info.programCount = static_cast<int32>(names.size());
    return info.programCount - 1;
}

tresult ProgramList::getProgramName(int32 programIndex, String128 name) const
{
    if (!isValidIndex(programIndex) || !name) {
        return kResultFalse;
    }
    Utf16Buffer(name, 128).assign(names[static_cast<size_t>(programIndex)].c_str());
    return kResultOk;
}

tresult ProgramList::setProgramName(int32 programIndex, const TChar* name)
{
    if (!isValidIndex(programIndex)) {
        return kResultFalse;
    }
    names[static_cast<size_t>(programIndex)] = name ? name : u"";
    changed();
    return kResultOk;
}

tresult ProgramList::setProgramInfo(int32 programIndex, CString attributeId, const TChar* value)
{
    if (!isValidIndex(programIndex) || !attributeId) {
        return kResultFalse;
    }
    attributes[static_cast<size_t>(programIndex)][attributeId] = value ? value : u"";
    return kResultOk;
}

tresult ProgramList::getProgramInfo(int32 programIndex, CString attributeId, String128 value) const
{
    if (!isValidIndex(programIndex) || !attributeId || !value) {
        return kResultFalse;
    }
    const auto& programAttributes = attributes[static_cast<size_t>(programIndex)];
    auto found = programAttributes.find(attributeId);
    if (found == programAttributes.end()) {
        return kResultFalse;
    }
    Utf16Buffer(value, 128).assign(found->second.c_str());
    return kResultOk;
}

tresult ProgramList::hasPitchNames(int32) const
{
    return kResultFalse;
}

tresult ProgramList::getPitchName(int32, int16, String128) const
{
    return kResultFalse;
}

} // namespace Korvat::Vst
