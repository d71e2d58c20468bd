#include "sdk/vst/EditController.h"

namespace Korvat::Vst {

int32 EditController::hostKnobMode = kCircularMode;

tresult EditController::queryInterface(const TUID iid, void** obj)
{
    if (obj) {
        if (iidEqual(iid, IEditController::iid)) {
            addRef();
            *obj = static_cast<IEditController*>(this);
            return kResultOk;
        }
        if (answerInterface<IEditController2>(this, iid, obj)) {
            return kResultOk;
        }
    }
    return ComponentBase::queryInterface(iid, obj);
}

tresult EditController::initialize(FUnknown* context)
{
    return ComponentBase::initialize(context);
}

tresult EditController::terminate()
{
    parameters.clear();
    hostHandler = nullptr;
    hostHandler2 = nullptr;
    return ComponentBase::terminate();
}

tresult EditController::setComponentState(IBStream*)
{
    return kNotImplemented;
}

tresult EditController::setState(IBStream*)
{
    return kNotImplemented;
}

tresult EditController::getState(IBStream*)
{
    return kNotImplemented;
}

int32 EditController::getParameterCount()
{
    return parameters.count();
}

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    Parameter* parameter = parameters.at(paramIndex);
    if (!parameter) {
        return kResultFalse;
    }
    info = parameter->getInfo();
    return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    Parameter* parameter = findParameter(id);
    if (!parameter || !string) {
        return kResultFalse;
    }
    parameter->valueToString(valueNormalized, string);
    return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    Parameter* parameter = findParameter(id);
    if (!parameter || !string) {
        return kResultFalse;
    }
    return parameter->stringToValue(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    Parameter* parameter = findParameter(id);
    return parameter ? parameter->toPlainValue(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    Parameter* parameter = findParameter(id);
    return parameter ? parameter->toNormalizedValue(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id)
{
    Parameter* parameter = findParameter(id);
    return parameter ? parameter->getNormalizedValue() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value)
{
    Parameter* parameter = findParameter(id);
    if (!parameter) {
        return kResultFalse;
    }
    parameter->setNormalizedValue(value);
    return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler)
{
    if (handler == hostHandler.get()) {
        return kResultOk;
    }
    hostHandler = handler;
    hostHandler2 = nullptr;
    if (handler) {
        hostHandler2 = queryInterfaceAs<IComponentHandler2>(handler);
    }
    return kResultOk;
}

IPlugView* EditController::createView(FIDString)
{
    return nullptr;
}

tresult EditController::setKnobMode(int32 mode)
{
    hostKnobMode = mode;
    return kResultOk;
}

tresult EditController::openHelp(TBool)
{
    return kResultFalse;
}

tresult EditController::openAboutBox(TBool)
{
    return kResultFalse;
}

tresult EditController::beginEdit(ParamID id)
{
    return hostHandler ? hostHandler->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized)
{
    return hostHandler ? hostHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id)
{
    return hostHandler ? hostHandler->endEdit(id) : kResultFalse;
}

tresult EditController::startGroupEdit()
{
    return hostHandler2 ? hostHandler2->startGroupEdit() : kNotImplemented;
}

tresult EditController::finishGroupEdit()
{
    return hostHandler2 ? hostHandler2->finishGroupEdit() : kNotImplemented;
}

void EditController::viewDestroyed(EditorView*) {}

void EditController::viewAttached(EditorView*) {}

void EditController::viewRemoved(EditorView*) {}

Parameter* EditController::findParameter(ParamID id)
{
    return parameters.findById(id);
}

tresult EditController::copyParameterInfo(ParamID id, ParameterInfo& info)
{
    Parameter* parameter = findParameter(id);
    if (!parameter) {
        return kResultFalse;
    }
    info = parameter->getInfo();
    return kResultOk;
}

tresult EditController::setDirty(TBool state)
{
    return hostHandler2 ? hostHandler2->setDirty(state) : kNotImplemented;
}

tresult EditController::requestOpen(FIDString name)
{
    return hostHandler2 ? hostHandler2->requestOpen(name) : kNotImplemented;
}

} // namespace Korvat::Vst
