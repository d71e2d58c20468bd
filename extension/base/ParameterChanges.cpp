#include "extension/base/ParameterChanges.h"

#include <new>

namespace Korvat::Vst {

ParameterChanges::ParameterChanges()
{
    releaseAllQueues();
}

ParameterChanges::~ParameterChanges()
{
    releaseAllQueues();
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IParameterChanges::iid)) {
        addRef();
        *obj = static_cast<IParameterChanges*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 ParameterChanges::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 ParameterChanges::release()
{
    const int32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= used) {
        return nullptr;
    }
    return pool[static_cast<size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i) {
        if (pool[static_cast<size_t>(i)]->getParameterId() == id) {
            index = i;
            return pool[static_cast<size_t>(i)];
        }
    }
    ParameterValueQueue* queue = nullptr;
    if (static_cast<size_t>(used) < pool.size()) {
        queue = pool[static_cast<size_t>(used)];
        queue->takeOver(id);
    } else {
        queue = new (std::nothrow) ParameterValueQueue(id);
        if (!queue) {
            index = -1;
            return nullptr;
        }
        try {
            pool.push_back(queue);
        } catch (const std::bad_alloc&) {
            queue->release();
            index = -1;
            return nullptr;
        }
    }
    index = used++;
    return queue;
}

void ParameterChanges::releaseAllQueues()
{
    while (!pool.empty()) {
        ParameterValueQueue* queue = pool.back();
        pool.pop_back();
        queue->release();
    }
    if (used > 0) {
        used = 0;
    }
}

bool ParameterChanges::reserve(int32 queues, int32 pointsPerQueue)
{
    try {
        pool.reserve(queues > 0 ? static_cast<size_t>(queues) : 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    while (pool.size() < pool.capacity() && static_cast<int32>(pool.size()) < queues) {
        auto* queue = new (std::nothrow) ParameterValueQueue(0);
        if (!queue) {
            return false;
        }
        pool.push_back(queue);
    }
    for (ParameterValueQueue* queue : pool) {
        if (!queue->reserve(pointsPerQueue)) {
            return false;
        }
    }
    return true;
}

} // namespace Korvat::Vst
