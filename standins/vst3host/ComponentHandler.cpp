#include "standins/vst3host/ComponentHandler.h"

#include "platform/text/Text.h"

#include <utility>

namespace lx62::vst3host {

using namespace Korvat;

tresult ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<Vst::IComponentHandler>(this, iid, obj) ||
                answerInterface<Vst::IComponentHandler2>(this, iid, obj) ||
                answerInterface<Vst::IUnitHandler>(this, iid, obj) ||
                answerInterface<Vst::IComponentHandler3>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

namespace {

class RecordedMenu final : public FObject, public Vst::IContextMenu
{
public:
    RecordedMenu(IPtr<ComponentHandler> handler, std::string parameter)
        : handler(std::move(handler)), parameter(std::move(parameter))
    {
    }
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<Vst::IContextMenu>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult popup(int32 x, int32 y) override
    {
        return handler->record(text::format("contextMenu %s at %d,%d", parameter.c_str(), x, y));
    }

private:
    IPtr<ComponentHandler> handler;
    std::string parameter;
};

} // namespace

Vst::IContextMenu* ComponentHandler::createContextMenu(IPlugView*, const Vst::ParamID* paramId)
{
    return new RecordedMenu(IPtr<ComponentHandler>(this), paramId ? text::format("%u", *paramId) : "none");
}

tresult ComponentHandler::record(std::string call)
{
    calls.push_back(std::move(call));
    return kResultOk;
}

tresult ComponentHandler::beginEdit(Vst::ParamID id)
{
    return record(text::format("beginEdit %u", id));
}

tresult ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    pending.push_back({id, valueNormalized});
    return record(text::format("performEdit %u %f", id, valueNormalized));
}

tresult ComponentHandler::endEdit(Vst::ParamID id)
{
    return record(text::format("endEdit %u", id));
}

tresult ComponentHandler::restartComponent(int32 flags)
{
    return record(text::format("restartComponent %d", flags));
}

tresult ComponentHandler::setDirty(TBool state)
{
    dirty = state != 0;
    return record(text::format("setDirty %d", state));
}

tresult ComponentHandler::requestOpen(FIDString name)
{
    return record(text::format("requestOpen %s", name ? name : ""));
}

tresult ComponentHandler::startGroupEdit()
{
    return record("startGroupEdit");
}

tresult ComponentHandler::finishGroupEdit()
{
    return record("finishGroupEdit");
}

tresult ComponentHandler::notifyUnitSelection(Vst::UnitID unitId)
{
    return record(text::format("notifyUnitSelection %d", unitId));
}

tresult ComponentHandler::notifyProgramListChange(Vst::ProgramListID listId, int32 programIndex)
{
    return record(text::format("notifyProgramListChange %d %d", listId, programIndex));
}

std::vector<ComponentHandler::Edit> ComponentHandler::takePendingEdits()
{
    return std::exchange(pending, {});
}

} // namespace lx62::vst3host
