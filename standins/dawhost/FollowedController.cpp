#include "standins/dawhost/FollowedController.h"

#include "platform/text/Text.h"

namespace lx62::dawhost {

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

// The handler the plug-in's controller calls: each call logged, then passed on.
class LoggedHandler : public FObject, public IComponentHandler
{
public:
    // `controller` (not held: it holds this handler and is the only caller) gives the plain values.
    LoggedHandler(IComponentHandler* handler, IEditController* controller, std::shared_ptr<HostLog> log)
        : handler(handler), controller(controller), log(std::move(log))
    {
    }

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IComponentHandler>(this, iid, obj)) {
            return kResultOk;
        }
        if (obj && iidEqual(iid, FUnknown::iid)) {
            return FObject::queryInterface(iid, obj);
        }
        // What else the plug-in asks of its handler, the extension's handler answers.
        return handler->queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    KORVAT_CLASS_NAME("LoggedHandler", FObject)

    tresult beginEdit(ParamID id) override
    {
        log->add(lx62::text::format("call: beginEdit %u", id));
        return handler->beginEdit(id);
    }
    tresult performEdit(ParamID id, ParamValue value) override
    {
        log->add(lx62::text::format("call: performEdit %u %f plain %g", id, value,
                                    controller->normalizedParamToPlain(id, value)));
        return handler->performEdit(id, value);
    }
    tresult endEdit(ParamID id) override
    {
        log->add(lx62::text::format("call: endEdit %u", id));
        return handler->endEdit(id);
    }
    tresult restartComponent(int32 flags) override { return handler->restartComponent(flags); }

private:
    IPtr<IComponentHandler> handler;
    IEditController* controller;
    std::shared_ptr<HostLog> log;
};

} // namespace

FUnknown* FollowedController::wrap(FUnknown* plugin, std::shared_ptr<HostLog> log)
{
    IPtr<IEditController> controller = plugin ? queryInterfaceAs<IEditController>(plugin) : nullptr;
    if (!controller) {
        return nullptr;
    }
    return static_cast<IEditController*>(
        new FollowedController(plugin, std::move(controller), std::move(log)));
}

FollowedController::FollowedController(FUnknown* plugin, IPtr<IEditController> controller,
                                       std::shared_ptr<HostLog> log)
    : plugin(plugin), controller(std::move(controller)), log(std::move(log))
{
}

tresult FollowedController::queryInterface(const TUID iid, void** obj)
{
    if (obj &&
        (answerInterface<IEditController>(this, iid, obj) || answerInterface<IPluginBase>(this, iid, obj))) {
        return kResultOk;
    }
    if (obj && iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<FUnknown*>(static_cast<IEditController*>(this));
        addRef();
        return kResultOk;
    }
    return plugin->queryInterface(iid, obj);
}

tresult FollowedController::initialize(FUnknown* context)
{
    return controller->initialize(context);
}

tresult FollowedController::terminate()
{
    return controller->terminate();
}

tresult FollowedController::setComponentState(IBStream* state)
{
    return controller->setComponentState(state);
}

tresult FollowedController::setState(IBStream* state)
{
    return controller->setState(state);
}

tresult FollowedController::getState(IBStream* state)
{
    return controller->getState(state);
}

int32 FollowedController::getParameterCount()
{
    return controller->getParameterCount();
}

tresult FollowedController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    return controller->getParameterInfo(paramIndex, info);
}

tresult FollowedController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    return controller->getParamStringByValue(id, valueNormalized, string);
}

tresult FollowedController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    return controller->getParamValueByString(id, string, valueNormalized);
}

ParamValue FollowedController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    return controller->normalizedParamToPlain(id, valueNormalized);
}

ParamValue FollowedController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    return controller->plainParamToNormalized(id, plainValue);
}

ParamValue FollowedController::getParamNormalized(ParamID id)
{
    return controller->getParamNormalized(id);
}

tresult FollowedController::setParamNormalized(ParamID id, ParamValue value)
{
    return controller->setParamNormalized(id, value);
}

tresult FollowedController::setComponentHandler(IComponentHandler* handler)
{
    if (!handler) {
        return controller->setComponentHandler(nullptr);
    }
    IPtr<IComponentHandler> logged =
        owned(static_cast<IComponentHandler*>(new LoggedHandler(handler, controller.get(), log)));
    return controller->setComponentHandler(logged.get());
}

IPlugView* FollowedController::createView(FIDString name)
{
    return controller->createView(name);
}

} // namespace lx62::dawhost
