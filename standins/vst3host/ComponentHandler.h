// The host's component handler: what the controller reports about edits, groups and units.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IContextMenu.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/IUnitInfo.h"

#include <string>
#include <vector>

namespace lx62::vst3host {

// Keeps every call in a log and the performed values, so the host can pass them to the
// processor with its next block. Host main thread only (the controller's thread).
class ComponentHandler : public Korvat::FObject,
                         public Korvat::Vst::IComponentHandler,
                         public Korvat::Vst::IComponentHandler2,
                         public Korvat::Vst::IUnitHandler,
                         public Korvat::Vst::IComponentHandler3
{
public:
    struct Edit
    {
        Korvat::Vst::ParamID id;
        Korvat::Vst::ParamValue value;
    };

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    // IComponentHandler
    Korvat::tresult beginEdit(Korvat::Vst::ParamID id) override;
    Korvat::tresult performEdit(Korvat::Vst::ParamID id, Korvat::Vst::ParamValue valueNormalized) override;
    Korvat::tresult endEdit(Korvat::Vst::ParamID id) override;
    Korvat::tresult restartComponent(Korvat::int32 flags) override;
    // IComponentHandler2
    Korvat::tresult setDirty(Korvat::TBool state) override;
    Korvat::tresult requestOpen(Korvat::FIDString name) override;
    Korvat::tresult startGroupEdit() override;
    Korvat::tresult finishGroupEdit() override;
    // IUnitHandler
    Korvat::tresult notifyUnitSelection(Korvat::Vst::UnitID unitId) override;
    Korvat::tresult notifyProgramListChange(Korvat::Vst::ProgramListID listId,
                                            Korvat::int32 programIndex) override;

    // IComponentHandler3: a menu that records its popup ("contextMenu 3 at 40,60", or
    // "contextMenu none at ..." without a parameter) and shows nothing.
    Korvat::Vst::IContextMenu* createContextMenu(Korvat::IPlugView* plugView,
                                                 const Korvat::Vst::ParamID* paramId) override;

    KORVAT_CLASS_NAME("ComponentHandler", Korvat::FObject)

    // Every call in order, as text ("performEdit 3 0.250000").
    const std::vector<std::string>& log() const { return calls; }
    // The values performed since the last takePendingEdits, oldest first.
    std::vector<Edit> takePendingEdits();
    bool isDirty() const { return dirty; }

    Korvat::tresult record(std::string call);

private:
    std::vector<std::string> calls;
    std::vector<Edit> pending;
    bool dirty = false;
};

} // namespace lx62::vst3host
