// The generic edit controller: parameters and the host's component handlers.
#pragma once

#include "sdk/vst/ComponentBase.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/ParameterList.h"

namespace Korvat::Vst {

class EditorView;

// Every call on the host's user-interface thread; no locks. Parameters are found by id through
// findParameter; only getParameterInfo works by position.
class EditController : public ComponentBase, public IEditController, public IEditController2
{
public:
    EditController() = default;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(ComponentBase)

    // IPluginBase
    tresult initialize(FUnknown* context) override;
    // Empties the parameter list, lets go of both handlers, then of context and peer.
    tresult terminate() override;

    // IEditController
    tresult setComponentState(IBStream* state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // IEditController2
    tresult setKnobMode(int32 mode) override;
    tresult openHelp(TBool onlyCheck) override;
    tresult openAboutBox(TBool onlyCheck) override;

    KORVAT_CLASS_NAME("EditController", ComponentBase)

    // Forwarded to the host's IComponentHandler; kResultFalse without one.
    virtual tresult beginEdit(ParamID id);
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized);
    virtual tresult endEdit(ParamID id);
    // Forwarded to the host's IComponentHandler2; kNotImplemented without one.
    virtual tresult startGroupEdit();
    virtual tresult finishGroupEdit();
    // Told by the editor view; nothing here.
    virtual void viewDestroyed(EditorView* view);
    virtual void viewAttached(EditorView* view);
    virtual void viewRemoved(EditorView* view);
    virtual Parameter* findParameter(ParamID id);
    virtual tresult copyParameterInfo(ParamID id, ParameterInfo& info);
    virtual tresult setDirty(TBool state);
    virtual tresult requestOpen(FIDString name);

    IComponentHandler* getComponentHandler() const { return hostHandler; }

    // The last mode any host set (KnobModes), shared by every controller of the module.
    static int32 getHostKnobMode() { return hostKnobMode; }

protected:
    IPtr<IComponentHandler> hostHandler;
    IPtr<IComponentHandler2> hostHandler2;
    ParameterList parameters;

private:
    static int32 hostKnobMode;
};

} // namespace Korvat::Vst
