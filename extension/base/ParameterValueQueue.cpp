#include "extension/base/ParameterValueQueue.h"

#include <new>

namespace Korvat::Vst {

ParameterValueQueue::ParameterValueQueue(ParamID id) : id(id)
{
    reserve(kInitialRoom);
}

tresult ParameterValueQueue::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IParamValueQueue::iid)) {
        addRef();
        *obj = static_cast<IParamValueQueue*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 ParameterValueQueue::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 ParameterValueQueue::release()
{
    const int32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

tresult ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount()) {
        return kResultFalse;
    }
    const Point& point = points[static_cast<size_t>(index)];
    sampleOffset = point.sampleOffset;
    value = point.value;
    return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    size_t at = 0;
    for (; at < points.size(); ++at) {
        if (points[at].sampleOffset == sampleOffset) {
            points[at].value = value;
            index = static_cast<int32>(at);
            return kResultOk;
        }
        if (points[at].sampleOffset > sampleOffset) {
            break;
        }
    }
    try {
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), Point{value, sampleOffset});
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    index = static_cast<int32>(at);
    return kResultOk;
}

void ParameterValueQueue::takeOver(ParamID newId)
{
    id = newId;
    points.clear();
}

bool ParameterValueQueue::reserve(int32 count)
{
    try {
        points.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace Korvat::Vst
