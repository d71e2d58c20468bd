// String members that store a string in, or read it from, an attribute list.
#pragma once

#include "extension/base/FTaggedValue.h"
#include "sdk/strings/String.h"

namespace Korvat {

// AttributeList: set(key, const FTaggedValue&) and get(key, FTaggedValue&), each answering 0 on
// success (the host's attribute list, slots 3 and 6).
template <class AttributeList> bool String::writeToAttributes(AttributeList* list, const char8* key) const
{
    if (!list) {
        return false;
    }
    FTaggedValue value;
    if (isWide()) {
        value.kind = FTaggedValue::kText16;
        value.text16 = text16();
    } else {
        value.kind = FTaggedValue::kText8;
        value.text8 = text8();
    }
    bool stored = list->set(key, value) == 0;
    value.empty();
    return stored;
}

template <class AttributeList> bool String::fromAttributes(AttributeList* list, const char8* key)
{
    if (!list) {
        return false;
    }
    FTaggedValue value;
    bool read = list->get(key, value) == 0 && fromVariant(value);
    value.empty();
    return read;
}

} // namespace Korvat
