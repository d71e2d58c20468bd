// The host's hold on a plug-in's edit controller, as a host that follows the edits of the plug-ins it
// runs: the controller the class manager hands out is the plug-in's own behind a face that passes
// every call on, and the component handler the controller is given (the extension's) behind one that
// logs each call before passing it on ("call: beginEdit ID", "call: performEdit ID VALUE plain
// PLAIN", "call: endEdit ID", as lx62-vst3host --calls prints them). Once the controller has made a
// view, each parameter's plain value as it holds it is logged too ("value: ID PLAIN", as --values):
// all of them then, and each again as the host or an edit changes it.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IEditController.h"
#include "standins/dawhost/HostLog.h"

#include <memory>

namespace lx62::dawhost {

// Host main thread. Other interfaces of the plug-in's controller are answered by the plug-in.
class FollowedController : public Korvat::FObject, public Korvat::Vst::IEditController
{
public:
    // Null when `controller` answers no IEditController.
    static Korvat::FUnknown* wrap(Korvat::FUnknown* controller, std::shared_ptr<HostLog> log);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("FollowedController", Korvat::FObject)

    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    Korvat::tresult terminate() override;
    Korvat::tresult setComponentState(Korvat::IBStream* state) override;
    Korvat::tresult setState(Korvat::IBStream* state) override;
    Korvat::tresult getState(Korvat::IBStream* state) override;
    Korvat::int32 getParameterCount() override;
    Korvat::tresult getParameterInfo(Korvat::int32 paramIndex, Korvat::Vst::ParameterInfo& info) override;
    Korvat::tresult getParamStringByValue(Korvat::Vst::ParamID id, Korvat::Vst::ParamValue valueNormalized,
                                          Korvat::Vst::String128 string) override;
    Korvat::tresult getParamValueByString(Korvat::Vst::ParamID id, Korvat::TChar* string,
                                          Korvat::Vst::ParamValue& valueNormalized) override;
    Korvat::Vst::ParamValue normalizedParamToPlain(Korvat::Vst::ParamID id,
                                                   Korvat::Vst::ParamValue valueNormalized) override;
    Korvat::Vst::ParamValue plainParamToNormalized(Korvat::Vst::ParamID id,
                                                   Korvat::Vst::ParamValue plainValue) override;
    Korvat::Vst::ParamValue getParamNormalized(Korvat::Vst::ParamID id) override;
    Korvat::tresult setParamNormalized(Korvat::Vst::ParamID id, Korvat::Vst::ParamValue value) override;
    Korvat::tresult setComponentHandler(Korvat::Vst::IComponentHandler* handler) override;
    Korvat::IPlugView* createView(Korvat::FIDString name) override;

private:
    FollowedController(Korvat::FUnknown* plugin, Korvat::IPtr<Korvat::Vst::IEditController> controller,
                       std::shared_ptr<HostLog> log);

    Korvat::IPtr<Korvat::FUnknown> plugin;
    Korvat::IPtr<Korvat::Vst::IEditController> controller;
    // Shared with the handler the controller is given.
    std::shared_ptr<struct FollowedValues> values;
};

} // namespace lx62::dawhost
