#include "standins/vst3host/ParameterChanges.h"

namespace lx62::vst3host {

using namespace Korvat;

ParameterChanges::ParameterChanges(int32 maxParameters, int32 maxPointsPerParameter)
{
    for (int32 i = 0; i < maxParameters; ++i) {
        queues.push_back(owned(new ParamValueQueue(maxPointsPerParameter)));
    }
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IParameterChanges>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

Vst::IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used) {
        return nullptr;
    }
    return queues[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues[static_cast<size_t>(i)];
        }
    }
    if (used == static_cast<int32>(queues.size())) {
        index = -1;
        return nullptr;
    }
    ParamValueQueue* queue = queues[static_cast<size_t>(used)];
    queue->reset(id);
    index = used++;
    return queue;
}

} // namespace lx62::vst3host
