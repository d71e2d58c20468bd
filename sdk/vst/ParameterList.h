// The parameters of one edit controller, by position and by id.
#pragma once

#include "sdk/base/IPtr.h"
#include "sdk/containers/TArray.h"
#include "sdk/containers/THashTable.h"
#include "sdk/vst/Parameter.h"

#include <memory>

namespace Korvat::Vst {

// Holds one reference of every parameter. When two parameters share an id, id look-ups reach
// the first. Host user-interface thread only.
class ParameterList
{
public:
    ParameterList();
    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;

    // Adopts the caller's reference: the caller does not release `parameter`. Answers the
    // parameter, or null when it could not be appended (it is then released).
    Parameter* add(Parameter* parameter);
    Parameter* findById(ParamID id);
    int32 count() const { return array ? array->total() : 0; }
    Parameter* at(int32 index) { return array ? array->at(index).get() : nullptr; }
    // Releases every parameter.
    void clear();

private:
    static int32 hashId(const TAssociation<ParamID, int32>& entry, int32 bucketCount);

    // Created with the first parameter.
    std::unique_ptr<TArray<IPtr<Parameter>>> array;
    THashDictionary<ParamID, int32> idIndex;
};

} // namespace Korvat::Vst
