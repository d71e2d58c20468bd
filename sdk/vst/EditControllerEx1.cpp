#include "sdk/vst/EditControllerEx1.h"

#include "sdk/base/IUpdateHandler.h"
#include "sdk/base/UpdateHandler.h"

namespace Korvat::Vst {

EditControllerEx1::EditControllerEx1()
{
    UpdateHandler::createModuleInstance();
}

EditControllerEx1::~EditControllerEx1()
{
    if (IUpdateHandler* handler = getUpdateHandler()) {
        for (int32 i = 0; i < programListMap.total(); ++i) {
            if (ProgramList* list = programListMap.at(i).value) {
                handler->removeDependent(list, this);
            }
        }
    }
}

tresult EditControllerEx1::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IUnitInfo>(this, iid, obj)) {
        return kResultOk;
    }
    return EditController::queryInterface(iid, obj);
}

int32 EditControllerEx1::getUnitCount()
{
    return unitList.total();
}

tresult EditControllerEx1::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    Unit* unit = unitList.at(unitIndex);
    if (!unit) {
        return kResultFalse;
    }
    info = unit->getInfo();
    return kResultOk;
}

int32 EditControllerEx1::getProgramListCount()
{
    return programListMap.total();
}

tresult EditControllerEx1::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    ProgramList* list = programListMap.at(listIndex).value;
    if (!list) {
        return kResultFalse;
    }
    info = list->getInfo();
    return kResultOk;
}

ProgramList* EditControllerEx1::getProgramList(ProgramListID listId)
{
    return programListMap.lookup(listId).value;
}

tresult EditControllerEx1::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getProgramName(programIndex, name) : kResultFalse;
}

tresult EditControllerEx1::getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                          String128 attributeValue)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getProgramInfo(programIndex, attributeId, attributeValue) : kResultFalse;
}

tresult EditControllerEx1::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->hasPitchNames(programIndex) : kResultFalse;
}

tresult EditControllerEx1::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                               String128 name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->getPitchName(programIndex, midiPitch, name) : kResultFalse;
}

UnitID EditControllerEx1::getSelectedUnit()
{
    return selectedUnitId;
}

tresult EditControllerEx1::selectUnit(UnitID unitId)
{
    selectedUnitId = unitId;
    return kResultOk;
}

tresult EditControllerEx1::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&)
{
    return kResultFalse;
}

tresult EditControllerEx1::setUnitProgramData(int32, int32, IBStream*)
{
    return kResultFalse;
}

void EditControllerEx1::update(FUnknown* changedUnknown, int32)
{
    FObject* changed = FObject::fromUnknown(changedUnknown);
    if (!changed || !changed->isKindOf("ProgramList")) {
        return;
    }
    if (IPtr<IUnitHandler> unitHandler = queryInterfaceAs<IUnitHandler>(hostHandler)) {
        unitHandler->notifyProgramListChange(static_cast<ProgramList*>(changed)->getId(), -1);
    }
}

tresult EditControllerEx1::setListProgramName(ProgramListID listId, int32 programIndex, const TChar* name)
{
    ProgramList* list = getProgramList(listId);
    return list ? list->setProgramName(programIndex, name) : kResultFalse;
}

tresult EditControllerEx1::notifyUnitSelection()
{
    IPtr<IUnitHandler> unitHandler = queryInterfaceAs<IUnitHandler>(hostHandler);
    if (!unitHandler) {
        return kResultFalse;
    }
    return unitHandler->notifyUnitSelection(selectedUnitId);
}

bool EditControllerEx1::appendUnit(Unit* unit)
{
    IPtr<Unit> holder = owned(unit);
    return holder && unitList.add(holder);
}

bool EditControllerEx1::addProgramList(ProgramList* list)
{
    IPtr<ProgramList> holder = owned(list);
    if (!holder || !programListMap.add(list->getId(), holder)) {
        return false;
    }
    if (IUpdateHandler* handler = getUpdateHandler()) {
        handler->addDependent(list, this);
    }
    return true;
}

} // namespace Korvat::Vst
