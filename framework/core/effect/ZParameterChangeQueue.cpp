#include "framework/core/effect/ZParameterChangeQueue.h"

#include <new>
#include <stdexcept>

int32_t ZParameterChangeQueue::getCount(uint32_t* count) const
{
    if (count != nullptr) {
        *count = size();
    }
    return kOk;
}

int32_t ZParameterChangeQueue::getChange(uint32_t index, int32_t* sampleOffset, int32_t* parameterIndex,
                                         float* value) const
{
    if (index >= size()) {
        return kFailed;
    }
    const Change& change = changes_[index];
    if (sampleOffset != nullptr) {
        *sampleOffset = change.sampleOffset;
    }
    if (parameterIndex != nullptr) {
        *parameterIndex = change.parameterIndex;
    }
    if (value != nullptr) {
        *value = change.value;
    }
    return kOk;
}

ZParameterChangeQueue::Change* ZParameterChangeQueue::latestOf(int32_t parameterIndex)
{
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (it->parameterIndex == parameterIndex) {
            return &*it;
        }
    }
    return nullptr;
}

int32_t ZParameterChangeQueue::addChange(int32_t sampleOffset, int32_t parameterIndex, float value)
{
    const size_t free = changes_.capacity() - changes_.size();
    if (free > keptRoom_) {
        changes_.push_back(Change{sampleOffset, parameterIndex, value});
        return kOk;
    }
    if (Change* latest = latestOf(parameterIndex)) {
        latest->sampleOffset = sampleOffset;
        latest->value = value;
        return kOk;
    }
    if (free > 0 && parameterIndex >= 0 && static_cast<size_t>(parameterIndex) < keptRoom_) {
        changes_.push_back(Change{sampleOffset, parameterIndex, value});
        return kOk;
    }
    return kFailed;
}

int32_t ZParameterChangeQueue::keepRoomForParameters(int32_t count)
{
    if (count < 0 || static_cast<size_t>(count) >= changes_.capacity()) {
        return kFailed;
    }
    keptRoom_ = static_cast<size_t>(count);
    return kOk;
}

int32_t ZParameterChangeQueue::reserve(int32_t n)
{
    if (n < 0) {
        return kFailed;
    }
    try {
        changes_.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return kFailed;
    } catch (const std::length_error&) {
        return kFailed;
    }
    return kOk;
}

void ZParameterChangeQueue::clear()
{
    changes_.clear();
}
