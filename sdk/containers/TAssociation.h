// Key/value pair of the dictionaries.
#pragma once

namespace Korvat {

// Associations compare equal when their keys are equal.
template <class K, class V> struct TAssociation
{
    TAssociation() = default;
    explicit TAssociation(const K& key, const V& value = V{}) : key(key), value(value) {}

    bool operator==(const TAssociation& other) const { return key == other.key; }

    K key{};
    V value{};
};

} // namespace Korvat
