#include "standins/dawhost/StoredValue.h"

#include "extension/base/FTaggedValue.h"

#include <cstdlib>
#include <cstring>

using namespace Korvat;

namespace lx62::dawhost {

tresult storeTaggedValue(const FTaggedValue& value, bool objects, StoredValue& stored)
{
    stored = StoredValue{};
    stored.kind = value.type();
    switch (value.type()) {
    case FTaggedValue::kInteger:
        stored.integer = value.intValue;
        return kResultOk;
    case FTaggedValue::kFloat:
        stored.number = value.floatValue;
        return kResultOk;
    case FTaggedValue::kText8:
        stored.text = value.text8 ? value.text8 : "";
        return kResultOk;
    case FTaggedValue::kObject:
        if (!objects) {
            return kNotImplemented;
        }
        if (!value.object) {
            return kInvalidArgument;
        }
        stored.object = value.object;
        return kResultOk;
    default:
        return kNotImplemented;
    }
}

tresult loadTaggedValue(const StoredValue& stored, FTaggedValue& value)
{
    value.empty();
    switch (stored.kind) {
    case FTaggedValue::kInteger:
        value.kind = FTaggedValue::kInteger;
        value.intValue = stored.integer;
        return kResultOk;
    case FTaggedValue::kFloat:
        value.kind = FTaggedValue::kFloat;
        value.floatValue = stored.number;
        return kResultOk;
    case FTaggedValue::kText8: {
        char* copy = static_cast<char*>(std::malloc(stored.text.size() + 1));
        if (!copy) {
            return kOutOfMemory;
        }
        std::memcpy(copy, stored.text.c_str(), stored.text.size() + 1);
        value.kind = FTaggedValue::kText8 | FTaggedValue::kOwner;
        value.text8 = copy;
        return kResultOk;
    }
    case FTaggedValue::kObject:
        if (!stored.object) {
            return kResultFalse;
        }
        stored.object->addRef();
        value.kind = FTaggedValue::kObject | FTaggedValue::kOwner;
        value.object = stored.object.get();
        return kResultOk;
    default:
        return kResultFalse;
    }
}

} // namespace lx62::dawhost
