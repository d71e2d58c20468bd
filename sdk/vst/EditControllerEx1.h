// The edit controller with units and program lists.
#pragma once

#include "sdk/containers/TArray.h"
#include "sdk/containers/TDictionary.h"
#include "sdk/vst/EditController.h"
#include "sdk/vst/IUnitInfo.h"
#include "sdk/vst/ProgramList.h"
#include "sdk/vst/Unit.h"

namespace Korvat::Vst {

// Host user-interface thread only, like EditController.
class EditControllerEx1 : public EditController, public IUnitInfo
{
public:
    // Creates the module's update handler when there is none, so parameter changes are dispatched.
    EditControllerEx1();
    ~EditControllerEx1() override;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(EditController)

    // IUnitInfo
    int32 getUnitCount() override;
    tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 getProgramListCount() override;
    tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                           String128 attributeValue) override;
    tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                String128 name) override;
    UnitID getSelectedUnit() override;
    // Any id is stored; the unit need not exist.
    tresult selectUnit(UnitID unitId) override;
    tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                         UnitID& unitId) override;
    tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

    // A change of a program list this controller depends on tells the host's IUnitHandler that
    // every program of that list changed.
    void update(FUnknown* changedUnknown, int32 message) override;

    KORVAT_CLASS_NAME("EditControllerEx1", EditController)

    virtual tresult setListProgramName(ProgramListID listId, int32 programIndex, const TChar* name);
    // Tells the host's IUnitHandler the selected unit; kResultFalse without one.
    virtual tresult notifyUnitSelection();

    // Adopt the caller's reference; false (and released) when they cannot be kept.
    bool appendUnit(Unit* unit);
    bool addProgramList(ProgramList* list);
    ProgramList* getProgramList(ProgramListID listId);

protected:
    TArray<IPtr<Unit>> unitList{0, 10};
    TDictionary<ProgramListID, IPtr<ProgramList>> programListMap;
    UnitID selectedUnitId = kRootUnitId;
};

} // namespace Korvat::Vst
