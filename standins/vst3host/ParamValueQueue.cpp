#include "standins/vst3host/ParamValueQueue.h"

namespace lx62::vst3host {

using namespace Korvat;

ParamValueQueue::ParamValueQueue(int32 maxPoints) : points(static_cast<size_t>(maxPoints > 0 ? maxPoints : 1))
{
}

tresult ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IParamValueQueue>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= count) {
        return kResultFalse;
    }
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    int32 at = 0;
    while (at < count && points[static_cast<size_t>(at)].sampleOffset < sampleOffset) {
        ++at;
    }
    if (at < count && points[static_cast<size_t>(at)].sampleOffset == sampleOffset) {
        points[static_cast<size_t>(at)].value = value;
        index = at;
        return kResultOk;
    }
    if (count == static_cast<int32>(points.size())) {
        return kResultFalse;
    }
    for (int32 i = count; i > at; --i) {
        points[static_cast<size_t>(i)] = points[static_cast<size_t>(i - 1)];
    }
    points[static_cast<size_t>(at)] = Point{sampleOffset, value};
    ++count;
    index = at;
    return kResultOk;
}

void ParamValueQueue::reset(Vst::ParamID newId)
{
    id = newId;
    count = 0;
}

} // namespace lx62::vst3host
