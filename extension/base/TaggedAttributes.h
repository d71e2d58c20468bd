// Stores an integer in one of the host's attribute lists.
#pragma once

#include "extension/base/FTaggedValue.h"

namespace Korvat {

// AttributeList: set(key, const FTaggedValue&) answering 0 on success (the host's attribute list,
// slot 3). True exactly when the list took the value.
template <class AttributeList> bool setIntegerAttribute(AttributeList* list, const char8* key, int64 value)
{
    if (!list) {
        return false;
    }
    FTaggedValue tagged;
    tagged.kind = FTaggedValue::kInteger;
    tagged.intValue = value;
    const bool stored = list->set(key, tagged) == 0;
    tagged.empty();
    return stored;
}

} // namespace Korvat
