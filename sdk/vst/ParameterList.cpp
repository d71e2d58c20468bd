#include "sdk/vst/ParameterList.h"

#include <new>

namespace Korvat::Vst {

namespace {

constexpr int32 kInitialCapacity = 10;
constexpr int32 kGrowth = 100;
constexpr int32 kBuckets = 10;

} // namespace

ParameterList::ParameterList() : idIndex(hashId, kBuckets)
{
    idIndex.setDefault(TAssociation<ParamID, int32>(0, -1));
}

int32 ParameterList::hashId(const TAssociation<ParamID, int32>& entry, int32 bucketCount)
{
    return static_cast<int32>(entry.key % static_cast<uint32>(bucketCount));
}

Parameter* ParameterList::add(Parameter* parameter)
{
    IPtr<Parameter> holder = owned(parameter);
    if (!holder) {
        return nullptr;
    }
    if (!array) {
        array.reset(new (std::nothrow) TArray<IPtr<Parameter>>(kInitialCapacity, kGrowth));
        if (!array) {
            return nullptr;
        }
    }
    ParamID id = parameter->getInfo().id;
    bool indexed = false;
    if (idIndex.lookup(id).value < 0) {
        indexed = idIndex.add(id, array->total());
    }
    if (!array->add(holder)) {
        // Leave no index entry pointing past the end.
        if (indexed) {
            idIndex.remove(TAssociation<ParamID, int32>(id));
        }
        return nullptr;
    }
    return parameter;
}

Parameter* ParameterList::findById(ParamID id)
{
    if (!array) {
        return nullptr;
    }
    int32 position = idIndex.lookup(id).value;
    if (position < 0) {
        return nullptr;
    }
    return array->at(position).get();
}

void ParameterList::clear()
{
    if (array) {
        array->removeAll();
    }
    idIndex.removeAll();
}

} // namespace Korvat::Vst
