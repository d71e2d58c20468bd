#include "standins/dawhost/FollowedController.h"

#include "platform/text/Text.h"

#include <map>

namespace lx62::dawhost {

using namespace Korvat;
using namespace Korvat::Vst;

// What the log has shown of a controller's values. The controller is not held: the face holds it,
// and the handler is only called by it.
struct FollowedValues
{
    std::shared_ptr<HostLog> log;
    IEditController* controller = nullptr;
    bool viewMade = false;
    std::map<ParamID, ParamValue> logged;

    void logValue(ParamID id)
    {
        if (!viewMade) {
            return;
        }
        const ParamValue plain = controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
        const auto found = logged.find(id);
        if (found == logged.end() || found->second != plain) {
            logged[id] = plain;
            log->add(lx62::text::format("value: %u %.9g", id, plain));
        }
    }
    void logEveryValue()
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) == kResultOk) {
                logValue(info.id);
            }
        }
    }
};

namespace {

// The handler the plug-in's controller calls: each call logged, then passed on.
class LoggedHandler : public FObject, public IComponentHandler
{
public:
    LoggedHandler(IComponentHandler* handler, std::shared_ptr<FollowedValues> values)
        : handler(handler), values(std::move(values))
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
        values->log->add(lx62::text::format("call: beginEdit %u", id));
        return handler->beginEdit(id);
    }
    tresult performEdit(ParamID id, ParamValue value) override
    {
        values->log->add(lx62::text::format("call: performEdit %u %f plain %g", id, value,
                                            values->controller->normalizedParamToPlain(id, value)));
        const tresult result = handler->performEdit(id, value);
        values->logValue(id);
        return result;
    }
    tresult endEdit(ParamID id) override
    {
        values->log->add(lx62::text::format("call: endEdit %u", id));
        return handler->endEdit(id);
    }
    tresult restartComponent(int32 flags) override { return handler->restartComponent(flags); }

private:
    IPtr<IComponentHandler> handler;
    std::shared_ptr<FollowedValues> values;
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
    : plugin(plugin), controller(std::move(controller)), values(std::make_shared<FollowedValues>())
{
    values->log = std::move(log);
    values->controller = this->controller.get();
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
    const tresult result = controller->setParamNormalized(id, value);
    values->logValue(id);
    return result;
}

tresult FollowedController::setComponentHandler(IComponentHandler* handler)
{
    if (!handler) {
        return controller->setComponentHandler(nullptr);
    }
    IPtr<IComponentHandler> logged =
        owned(static_cast<IComponentHandler*>(new LoggedHandler(handler, values)));
    return controller->setComponentHandler(logged.get());
}

IPlugView* FollowedController::createView(FIDString name)
{
    IPlugView* view = controller->createView(name);
    if (view) {
        values->viewMade = true;
        values->logEveryValue();
    }
    return view;
}

} // namespace lx62::dawhost
