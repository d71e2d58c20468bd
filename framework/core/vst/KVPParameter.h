// A host parameter that is a view on one parameter of the plug-in's parameter storage.
#pragma once

#include "sdk/vst/Parameter.h"

class ZParameterStorageBase;

namespace Korvat::Vst {

// Host user-interface thread only. The storage belongs to the processor and outlives the
// parameter (the controller empties its list before it lets the storage go).
class KVPParameter : public Parameter
{
public:
    KVPParameter(int32 index, ZParameterStorageBase* storage);

    // Title, units, flags, steps, default and unit again from the storage.
    void fillFromStorage();

    void valueToString(ParamValue valueNormalized, String128 string) const override;
    bool stringToValue(const TChar* string, ParamValue& valueNormalized) const override;
    ParamValue toPlainValue(ParamValue valueNormalized) const override;
    ParamValue toNormalizedValue(ParamValue plainValue) const override;

    int32 getIndex() const { return index; }
    ZParameterStorageBase* getStorage() const { return storage; }

private:
    int32 index;
    ZParameterStorageBase* storage;
};

} // namespace Korvat::Vst
