// Hash table with a fixed number of buckets.
#pragma once

#include "sdk/containers/TAssociation.h"
#include "sdk/containers/TLinkedList.h"

namespace Korvat {

template <class T> class THashTable;

template <class T> class THashTableIterator : public TIterator<T>
{
public:
    explicit THashTableIterator(THashTable<T>& table) : table(table) { first(); }

    bool done() const override { return bucket < 0 || bucket >= table.bucketCount || inner->done(); }
    T& next() override
    {
        if (done()) {
            return table.defaultElement;
        }
        T& element = inner->next();
        if (inner->done()) {
            enter(bucket + 1, true);
        }
        return element;
    }
    T& previous() override
    {
        if (done()) {
            return table.defaultElement;
        }
        T& element = inner->previous();
        if (inner->done()) {
            enter(bucket - 1, false);
        }
        return element;
    }
    T& current() override { return done() ? table.defaultElement : inner->current(); }
    T& first() override
    {
        enter(0, true);
        return current();
    }
    T& last() override
    {
        enter(table.bucketCount - 1, false);
        return current();
    }

    const THashTable<T>& owner() const { return table; }

private:
    // Stands on the first (forward) or last element of the nearest non-empty bucket from `index`.
    void enter(int32 index, bool forward)
    {
        for (bucket = index; bucket >= 0 && bucket < table.bucketCount; bucket += forward ? 1 : -1) {
            if (table.buckets[bucket].total() > 0) {
                inner = table.buckets[bucket].newIterator();
                if (forward) {
                    inner->first();
                } else {
                    inner->last();
                }
                return;
            }
        }
        inner.reset();
    }

    THashTable<T>& table;
    int32 bucket = 0;
    std::unique_ptr<TIterator<T>> inner;
};

// The bucket count is fixed at construction (at least 1). add() appends to the element's
// bucket without looking for an equal element; a table without a hash function adds and finds
// nothing.
template <class T> class THashTable : public TContainer<T>
{
public:
    using TContainer<T>::removeAt;
    using HashFunction = int32 (*)(const T& element, int32 bucketCount);

    THashTable(HashFunction hash, int32 buckets)
        : hash(hash), bucketCount(buckets < 1 ? 1 : buckets),
          buckets(std::make_unique<TLinkedList<T>[]>(bucketCount))
    {
    }

    std::unique_ptr<TContainer<T>> newInstance() const override
    {
        auto table = std::make_unique<THashTable>(hash, bucketCount);
        table->setDefault(this->getDefault());
        return table;
    }
    int32 total() const override { return count; }
    int32 capacity() const override { return count; }
    bool add(const T& element) override
    {
        TLinkedList<T>* list = bucketOf(element);
        if (!list || !list->add(element)) {
            return false;
        }
        ++count;
        return true;
    }
    bool removeAt(TIterator<T>& iterator) override
    {
        auto* position = dynamic_cast<THashTableIterator<T>*>(&iterator);
        if (!position || &position->owner() != this || position->done()) {
            return false;
        }
        // Copy first: removing frees the element the iterator answers.
        T element = position->current();
        position->next();
        return remove(element);
    }
    bool remove(const T& element) override
    {
        TLinkedList<T>* list = bucketOf(element);
        if (!list || !list->remove(element)) {
            return false;
        }
        --count;
        return true;
    }
    bool removeAt(int32 index) override
    {
        for (int32 i = 0; i < bucketCount; ++i) {
            if (index < buckets[i].total()) {
                if (index < 0 || !buckets[i].removeAt(index)) {
                    return false;
                }
                --count;
                return true;
            }
            index -= buckets[i].total();
        }
        return false;
    }
    void removeAll() override
    {
        for (int32 i = 0; i < bucketCount; ++i) {
            buckets[i].removeAll();
        }
        count = 0;
    }
    // In iteration order: bucket by bucket, node by node.
    T& at(int32 index) override
    {
        for (int32 i = 0; index >= 0 && i < bucketCount; ++i) {
            if (index < buckets[i].total()) {
                return buckets[i].at(index);
            }
            index -= buckets[i].total();
        }
        return this->defaultElement;
    }
    T& lookup(const T& element) override
    {
        TLinkedList<T>* list = bucketOf(element);
        return list && list->contains(element) ? list->lookup(element) : this->defaultElement;
    }
    bool contains(const T& element) const override
    {
        const TLinkedList<T>* list = bucketOf(element);
        return list && list->contains(element);
    }
    int32 countOf(const T& element) const override
    {
        const TLinkedList<T>* list = bucketOf(element);
        return list ? list->countOf(element) : 0;
    }
    std::unique_ptr<TIterator<T>> newIterator() override
    {
        return std::make_unique<THashTableIterator<T>>(*this);
    }

    int32 getBucketCount() const { return bucketCount; }

private:
    friend class THashTableIterator<T>;

    TLinkedList<T>* bucketOf(const T& element) const
    {
        if (!hash) {
            return nullptr;
        }
        int32 index = hash(element, bucketCount) % bucketCount;
        return &buckets[index < 0 ? index + bucketCount : index];
    }

    HashFunction hash;
    int32 bucketCount;
    int32 count = 0;
    std::unique_ptr<TLinkedList<T>[]> buckets;
};

// Hash table of key/value associations; the hash function sees the association.
template <class K, class V> class THashDictionary : public THashTable<TAssociation<K, V>>
{
public:
    using Association = TAssociation<K, V>;
    using THashTable<Association>::THashTable;
    using THashTable<Association>::add;
    using THashTable<Association>::lookup;

    bool add(const K& key, const V& value) { return add(Association(key, value)); }
    // The association with the key, or the default association.
    Association& lookup(const K& key) { return lookup(Association(key)); }
};

} // namespace Korvat
