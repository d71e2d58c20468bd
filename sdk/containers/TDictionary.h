// Dictionary searched front to back.
#pragma once

#include "sdk/containers/TAssociation.h"
#include "sdk/containers/TLinkedList.h"

namespace Korvat {

template <class K, class V> class TDictionary : public TDLinkedList<TAssociation<K, V>>
{
public:
    using Association = TAssociation<K, V>;
    using TDLinkedList<Association>::add;
    using TDLinkedList<Association>::lookup;

    bool add(const K& key, const V& value) { return add(Association(key, value)); }
    // The first association with the key, or the default association.
    Association& lookup(const K& key) { return lookup(Association(key)); }
};

} // namespace Korvat
